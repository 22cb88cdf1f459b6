// Writes the files the window's check is tried on: one page made for the
// window's start-up selection (UniSet-70, 840, А3) with a single patch of
// ink in its top unprintable band, and a long file of such pages without
// the patch, to be cancelled while it is checked.

#include <cstdio>
#include <iostream>

#include "tests/pdf_check/fixture.h"

namespace {

constexpr int kLongPages = 1500;

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: write_check_fixture BAND.pdf LONG.pdf\n";
        return 2;
    }
    const layout_rules::Selection startUp { layout_rules::entry::uniSet, layout_rules::entry::roll840,
                                            layout_rules::entry::a3 };
    const fixture::Page conforming = fixture::conformingPage(layout_rules::conditionsOf(startUp));

    fixture::Document band;
    band.pages = { conforming };
    const pdf_check::RectMm trim = *conforming.trim.rect;
    // 40 × 4 mm, a third of the way across, 3 mm below the top trim.
    const double left = trim.left + trim.width() / 3;
    band.pages[0].items.push_back(fixture::fill({ left, trim.top - 7, left + 40, trim.top - 3 }, fixture::kBlack));

    fixture::Document long_;
    long_.pages.assign(kLongPages, conforming);

    std::string error;
    if (!fixture::write(band, argv[1], &error) || !fixture::write(long_, argv[2], &error)) {
        std::cerr << error << '\n';
        return 1;
    }
    // The page's size and the patch's corners, in mm, where the test looks
    // for its outline.
    std::printf("%g %g %g %g %g %g\n", conforming.media.rect->width(), conforming.media.rect->height(), left,
                trim.top - 7, left + 40, trim.top - 3);
    return 0;
}
