// Writes the files whose reports the window's texts are read from, into a
// folder: an eight-page newspaper on the house's А3 trim, a page with 3 mm
// of margin where 10 are wanted, a page without crop marks (which the
// corrected copy mends), and a page with an RGB photograph.

#include <filesystem>
#include <iostream>
#include <string>

#include "tests/pdf_check/fixture.h"

namespace {

using fixture::Page;
using fixture::RectMm;

constexpr double kHouseA3Width = 289, kHouseA3Height = 420;
constexpr int kNewspaperPages = 8;

// The house's А3 newspaper page, 289 × 420 mm trimmed: 10 mm of margin,
// the artwork in the printable field, crop marks.
Page houseA3()
{
    Page page;
    const RectMm trim { 10, 10, 10 + kHouseA3Width, 10 + kHouseA3Height };
    const RectMm media { 0, 0, trim.right + 10, trim.top + 10 };
    page.media.rect = media;
    page.trim.rect = trim;
    page.bleed.rect = RectMm { trim.left - 3, trim.bottom - 3, trim.right + 3, trim.top + 3 };
    page.items = { fixture::fill({ trim.left + 10, trim.bottom + 10, trim.right - 10, trim.top - 10 }),
                   fixture::text(trim.left + 20, trim.top - 40, 12, "Headline", true) };
    for (const fixture::Item &mark : fixture::cropMarks(trim, media, 3))
        page.items.push_back(mark);
    return page;
}

// The start-up selection's page with 3 mm of paper round the trim instead
// of 10: the BleedBox is the page, and no room is left for crop marks.
Page narrowMargin(const layout_rules::Conditions &conditions)
{
    Page page = fixture::conformingPage(conditions);
    std::erase_if(page.items, [](const fixture::Item &item) { return item.kind == fixture::Item::Registration; });
    const double shift = 3 - page.trim.rect->left;
    auto moved = [shift](RectMm r) {
        return RectMm { r.left + shift, r.bottom + shift, r.right + shift, r.top + shift };
    };
    page.trim.rect = moved(*page.trim.rect);
    page.media.rect = RectMm { 0, 0, page.trim.rect->right + 3, page.trim.rect->top + 3 };
    page.bleed.rect = page.media.rect;
    for (fixture::Item &item : page.items) {
        item.rect = moved(item.rect);
        item.x += shift;
        item.y += shift;
    }
    return page;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: write_report_fixtures FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const layout_rules::Conditions startUp = layout_rules::conditionsOf(fixture::uniSetA3);

    fixture::Document newspaper;
    newspaper.pages.assign(kNewspaperPages, houseA3());

    const fixture::Document margin = fixture::one(narrowMargin(startUp));

    fixture::Document noMarks = fixture::one(fixture::conformingPage(startUp));
    std::erase_if(noMarks.pages[0].items,
                  [](const fixture::Item &item) { return item.kind == fixture::Item::Registration; });

    // The photograph is the page's one image, so its resource is /Im1.
    fixture::Document photo = fixture::one(fixture::conformingPage(startUp));
    const RectMm trim = *photo.pages[0].trim.rect;
    photo.pages[0].items.push_back(fixture::image(
        { trim.left + 40, trim.bottom + 60, trim.left + 140, trim.bottom + 160 }, 1200, 1200, true));

    const std::pair<const fixture::Document *, const char *> files[] = { { &newspaper, "newspaper.pdf" },
                                                                         { &margin, "margin.pdf" },
                                                                         { &noMarks, "no-marks.pdf" },
                                                                         { &photo, "photo.pdf" } };
    for (const auto &[document, name] : files) {
        std::string error;
        if (!fixture::write(*document, folder / name, &error)) {
            std::cerr << name << ": " << error << '\n';
            return 1;
        }
    }
    return 0;
}
