// The fixes are planned from the original's check and from facts taken from
// its ink while the check renders it (the marks' trim, whether the artwork
// runs past the trim the copy will have), then made on the page
// dictionaries with qpdf. Boxes are computed in page millimetres, as the
// rules measure, and written back in each page's own user space.

#include "pdf_check/fix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "pdf_check/crop_marks.h"
#include "pdf_check/rules.h"
#include "pdf_check/structure.h"
#include "pdf_check/template.h"
#include "pdf_check/texts.h"

namespace pdf_check {

namespace {

using layout_rules::bleedMm;
using layout_rules::Conditions;

constexpr double kMarkWidthPt = 0.25;
constexpr double kMmPerPoint = 25.4 / 72;

RectMm grown(const RectMm &r, double left, double right, double top, double bottom)
{
    return { r.left - left, r.bottom - bottom, r.right + right, r.top + top };
}

RectMm grown(const RectMm &r, double by)
{
    return grown(r, by, by, by, by);
}

bool inside(const RectMm &inner, const RectMm &outer, double allowance)
{
    return inner.left >= outer.left - allowance && inner.bottom >= outer.bottom - allowance
        && inner.right <= outer.right + allowance && inner.top <= outer.top + allowance;
}

RectMm clipped(const RectMm &r, const RectMm &to)
{
    return { std::max(r.left, to.left), std::max(r.bottom, to.bottom), std::min(r.right, to.right),
             std::min(r.top, to.top) };
}

RectMm withMargin(const RectMm &trim, const Conditions &c)
{
    return grown(trim, c.pdfMargin.left, c.pdfMargin.right, c.pdfMargin.top, c.pdfMargin.bottom);
}

// The trim the copy will have, and how it was found.
struct PlannedTrim {
    std::optional<RectMm> trim;
    std::optional<FixKind> fixed; // unset when the file's own trim stands
};

PlannedTrim planTrim(const PageBoxes &b, const Conditions &c, const std::optional<RectMm> &marked)
{
    if (b.trimSource == BoxSource::Own)
        return { b.trim, {} };
    if (marked)
        return { *marked, FixKind::TrimFromMarks };
    const TrimSize wanted = proposedTrim(c);
    if (b.trimSource == BoxSource::Inherited && rules::sameSize(b.trim.width(), b.trim.height(), wanted))
        return { b.trim, FixKind::TrimFromInherited };
    const RectMm page = rules::pageArea(b);
    if (rules::sameSize(page.width(), page.height(), wanted))
        return { page, FixKind::TrimFromPage };
    const auto &m = c.pdfMargin;
    const RectMm less = grown(page, -m.left, -m.right, -m.top, -m.bottom);
    if (rules::sameSize(less.width(), less.height(), wanted))
        return { less, FixKind::TrimFromMargin };
    return {};
}

// What the copy's trim makes of the original's ink.
struct InkFacts {
    std::optional<RectMm> marked;
    bool seen = false;
    bool artworkBleeds = false; // no stretch at the trim stops short of 3 mm past it
    bool marksHold = false; // rule 10 has no fault against the copy's trim
    bool marksNear = false; // some mark found too close to the trim
};

InkFacts inkFacts(const PageBoxes &b, const InkMap &ink, const Conditions &c)
{
    InkFacts facts;
    facts.seen = true;
    facts.marked = trimFromMarks(ink, rules::pageArea(b));
    const PlannedTrim planned = planTrim(b, c, facts.marked);
    if (!planned.trim)
        return facts;
    PageBoxes at = b;
    at.trim = *planned.trim;
    at.trimSource = BoxSource::Own;
    facts.artworkBleeds = rules::bleedArtworkRule(at, ink).empty();
    const rules::CropMarks marks = rules::cropMarksRule(at, ink);
    facts.marksHold = std::none_of(marks.findings.begin(), marks.findings.end(),
                                   [](const Finding &f) { return f.fault; });
    facts.marksNear = std::any_of(marks.findings.begin(), marks.findings.end(),
                                  [](const Finding &f) { return f.fault && f.found; });
    return facts;
}

bool ruleFailsOn(const Report &report, int number, int page)
{
    for (const RuleResult &r : report.rules)
        if (r.number == number)
            return std::find(r.pages.begin(), r.pages.end(), page) != r.pages.end();
    return false;
}

// One page's changes, in page millimetres.
struct PagePlan {
    std::optional<RectMm> media, crop, bleed, trim;
    bool marks = false;
    bool mirror = false;
    RectMm finalTrim;
};

// From page millimetres to the page's default user space, undoing what the
// structure's reading does: /Rotate about the MediaBox and /UserUnit.
struct UserSpace {
    double left, bottom, width, height; // the original MediaBox, in units
    int rotate;
    double mmPerUnit;

    std::pair<double, double> point(double x, double y) const
    {
        const double u = x / mmPerUnit, v = y / mmPerUnit;
        switch (rotate) {
        case 90:
            return { left + width - v, bottom + u };
        case 180:
            return { left + width - u, bottom + height - v };
        case 270:
            return { left + v, bottom + height - u };
        default:
            return { left + u, bottom + v };
        }
    }
    QPDFObjectHandle box(const RectMm &r) const
    {
        const auto [x1, y1] = point(r.left, r.bottom);
        const auto [x2, y2] = point(r.right, r.top);
        QPDFObjectHandle array = QPDFObjectHandle::newArray();
        for (double v : { std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2) })
            array.appendItem(QPDFObjectHandle::newReal(v, 4, true));
        return array;
    }
};

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", std::abs(value) < 5e-5 ? 0.0 : value);
    return text;
}

// The eight marks, each on a trim line's extension from the gap outside
// the trim to the page edge.
std::string marksContent(const UserSpace &space, const RectMm &t, const RectMm &page, const std::string &colour)
{
    const double g = cropMarkGapMm;
    const double lines[8][4] = {
        { t.left, t.top + g, t.left, page.top },         { t.left - g, t.top, page.left, t.top },
        { t.right, t.top + g, t.right, page.top },       { t.right + g, t.top, page.right, t.top },
        { t.left, t.bottom - g, t.left, page.bottom },   { t.left - g, t.bottom, page.left, t.bottom },
        { t.right, t.bottom - g, t.right, page.bottom }, { t.right + g, t.bottom, page.right, t.bottom },
    };
    std::string out = "q " + colour + " CS 1 SCN " + number(kMarkWidthPt / (space.mmPerUnit / kMmPerPoint))
        + " w 0 J [] 0 d\n";
    for (const auto &l : lines) {
        const auto [x1, y1] = space.point(l[0], l[1]);
        const auto [x2, y2] = space.point(l[2], l[3]);
        out += number(x1) + " " + number(y1) + " m " + number(x2) + " " + number(y2) + " l\n";
    }
    return out + "S Q\n";
}

// The page drawn again in the eight regions around the trim, each mirrored
// across the trim line (or corner) it touches and clipped to its region.
std::string mirrorContent(const UserSpace &space, const RectMm &t, const std::string &form)
{
    const auto [ax, ay] = space.point(t.left, t.bottom);
    const auto [bx, by] = space.point(t.right, t.top);
    const double l = std::min(ax, bx), r = std::max(ax, bx), b = std::min(ay, by), tp = std::max(ay, by);
    const double d = bleedMm / space.mmPerUnit;
    std::string out;
    // Columns and rows: -1 before the trim, 0 across it, +1 after it.
    for (int col = -1; col <= 1; ++col)
        for (int row = -1; row <= 1; ++row) {
            if (col == 0 && row == 0)
                continue;
            const double x0 = col < 0 ? l - d : col == 0 ? l : r, x1 = col < 0 ? l : col == 0 ? r : r + d;
            const double y0 = row < 0 ? b - d : row == 0 ? b : tp, y1 = row < 0 ? b : row == 0 ? tp : tp + d;
            // x' = 2a - x mirrors across x = a.
            const double sx = col == 0 ? 1 : -1, sy = row == 0 ? 1 : -1;
            const double tx = col < 0 ? 2 * l : col > 0 ? 2 * r : 0, ty = row < 0 ? 2 * b : row > 0 ? 2 * tp : 0;
            out += "q " + number(x0) + " " + number(y0) + " " + number(x1 - x0) + " " + number(y1 - y0)
                + " re W n " + number(sx) + " 0 0 " + number(sy) + " " + number(tx) + " " + number(ty) + " cm "
                + form + " Do Q\n";
        }
    return out;
}

QPDFObjectHandle ownResources(QPDFPageObjectHelper &page)
{
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    resources = resources.isDictionary() ? resources.shallowCopy() : QPDFObjectHandle::newDictionary();
    page.getObjectHandle().replaceKey("/Resources", resources);
    return resources;
}

QPDFObjectHandle subdictionary(QPDFObjectHandle resources, const char *key)
{
    QPDFObjectHandle sub = resources.getKey(key);
    sub = sub.isDictionary() ? sub.shallowCopy() : QPDFObjectHandle::newDictionary();
    resources.replaceKey(key, sub);
    return sub;
}

void applyPlan(QPDF &pdf, QPDFPageObjectHelper page, const PageBoxes &b, const PagePlan &plan)
{
    QPDFObjectHandle dict = page.getObjectHandle();
    const QPDFObjectHandle::Rectangle media = page.getMediaBox().getArrayAsRectangle();
    const UserSpace space { std::min(media.llx, media.urx),
                            std::min(media.lly, media.ury),
                            std::abs(media.urx - media.llx),
                            std::abs(media.ury - media.lly),
                            b.rotate,
                            b.userUnit * kMmPerPoint };
    // The form is taken before the page's contents gain anything.
    QPDFObjectHandle form;
    if (plan.mirror) {
        form = pdf.makeIndirectObject(page.getFormXObjectForPage(false));
        form.getDict().replaceKey("/BBox", page.getMediaBox().shallowCopy());
    }
    if (plan.media)
        dict.replaceKey("/MediaBox", space.box(*plan.media));
    if (plan.crop)
        dict.replaceKey("/CropBox", space.box(*plan.crop));
    if (plan.bleed)
        dict.replaceKey("/BleedBox", space.box(*plan.bleed));
    if (plan.trim)
        dict.replaceKey("/TrimBox", space.box(*plan.trim));
    if (!plan.marks && !plan.mirror)
        return;

    QPDFObjectHandle resources = ownResources(page);
    std::string added;
    if (plan.mirror) {
        QPDFObjectHandle xobjects = subdictionary(resources, "/XObject");
        int suffix = 1;
        const std::string name = resources.getUniqueResourceName("/Fx", suffix);
        xobjects.replaceKey(name, form);
        added += mirrorContent(space, plan.finalTrim, name);
    }
    if (plan.marks) {
        QPDFObjectHandle colours = subdictionary(resources, "/ColorSpace");
        int suffix = 1;
        const std::string name = resources.getUniqueResourceName("/Reg", suffix);
        colours.replaceKey(name,
                           QPDFObjectHandle::parse("[ /Separation /All /DeviceCMYK << /FunctionType 2"
                                                   " /Domain [ 0 1 ] /C0 [ 0 0 0 0 ] /C1 [ 1 1 1 1 ]"
                                                   " /N 1 >> ]"));
        const RectMm area = plan.crop ? *plan.crop : rules::pageArea(b);
        added += marksContent(space, plan.finalTrim, area, name);
    }
    // The page's own drawing in q … Q, so that what it leaves set does not
    // move what follows.
    page.addPageContents(QPDFObjectHandle::newStream(&pdf, "q\n"), true);
    page.addPageContents(QPDFObjectHandle::newStream(&pdf, "\nQ\n" + added), false);
}

std::string writeError(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return texts::targetNoSpace;
    case EFBIG:
        return texts::targetTooLarge;
    case EACCES:
    case EPERM:
    case EROFS:
        return "";
    case ENOENT:
    case ENOTDIR:
        return texts::targetNoFolder;
    default:
        return texts::targetNotWritten;
    }
}

// Writes pdf to target through a temporary file in its folder; on any
// failure nothing is left behind.
std::string writeCopy(QPDF &pdf, const std::filesystem::path &target, bool overwrite)
{
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string pattern = (folder / ("." + target.filename().native() + ".XXXXXX")).native();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        const std::string sentence = writeError(errno);
        return sentence.empty() ? texts::fill(texts::targetNoPermission, { folder.native() }) : sentence;
    }
    const std::string temporary = pattern;
    ::fchmod(
        fd, 0644 & ~[] {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            return mask;
        }());
    FILE *out = ::fdopen(fd, "wb");
    auto fail = [&](int error) {
        if (out)
            std::fclose(out);
        else
            ::close(fd);
        ::unlink(temporary.c_str());
        const std::string sentence = writeError(error);
        return sentence.empty() ? texts::fill(texts::targetNoPermission, { folder.native() }) : sentence;
    };
    if (!out)
        return fail(errno);
    errno = 0;
    try {
        QPDFWriter writer(pdf);
        writer.setOutputFile(temporary.c_str(), out, false);
        // Streams as they are: no decoding, no new compression.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(false);
        writer.setPreserveEncryption(true);
        writer.write();
    } catch (const std::exception &) {
        return fail(errno ? errno : EIO);
    }
    // A short write may have been left in the stream's error flag alone.
    if (std::fflush(out) != 0 || std::ferror(out) || ::fsync(fd) != 0)
        return fail(errno ? errno : EIO);
    if (std::fclose(out) != 0) {
        out = nullptr;
        ::unlink(temporary.c_str());
        return writeError(errno);
    }
    out = nullptr;
    // Without overwrite, link() refuses a target that appeared meanwhile.
    if (overwrite ? ::rename(temporary.c_str(), target.c_str()) != 0
                  : ::link(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        if (error == EEXIST)
            return texts::fill(texts::targetExists, { target.native() });
        const std::string sentence = writeError(error);
        return sentence.empty() ? texts::fill(texts::targetNoPermission, { folder.native() }) : sentence;
    }
    if (!overwrite)
        ::unlink(temporary.c_str());
    return {};
}

// The original's check, with what the fixes need read from the same ink;
// false with the refusal when the file cannot be fixed at all.
struct Prepared {
    Report original;
    FileStructure structure;
    std::vector<InkFacts> facts;
};

bool prepare(const std::filesystem::path &file, const layout_rules::Selection &selection,
             const CheckOptions &options, const std::atomic<bool> *cancel, Prepared *out, std::string *refusal)
{
    const Conditions c = layout_rules::conditionsOf(selection);
    FileStructure &structure = out->structure;
    std::string unread;
    const bool structured = readStructure(file, &structure, &unread);
    std::vector<InkFacts> &facts = out->facts;
    facts.assign(structured ? structure.pages.size() : 0, InkFacts());
    std::mutex factsLock;
    CheckOptions watched = options;
    const InkSource ink = options.ink ? options.ink : InkSource(renderInk);
    watched.ink = [&](const std::filesystem::path &f, int pageCount, const RenderOptions &render,
                      const InkCallback &onPage, const std::atomic<bool> *stop, RenderError *renderError) {
        return ink(
            f, pageCount, render,
            [&](int page, InkMap &&map) {
                if (page >= 1 && std::size_t(page) <= facts.size()) {
                    InkFacts found = inkFacts(structure.pages[std::size_t(page) - 1], map, c);
                    std::lock_guard lock(factsLock);
                    facts[std::size_t(page) - 1] = std::move(found);
                }
                onPage(page, std::move(map));
            },
            stop, renderError);
    };
    out->original = check(file, selection, watched, {}, cancel);
    if (!out->original.checked) {
        *refusal = out->original.refusal;
        return false;
    }
    if (!structured || structure.pages.size() != std::size_t(out->original.pageCount)) {
        *refusal = texts::pagesDiffer;
        return false;
    }
    return true;
}

// The plan, page by page; false when there is nothing to fix.
bool planPages(const Prepared &prepared, const Conditions &c, bool mirrorBleed, std::vector<PagePlan> *planned,
               std::vector<FixNote> *fixed, std::vector<FixNote> *notFixed)
{
    const Report &report = prepared.original;
    const FileStructure &structure = prepared.structure;
    const std::vector<InkFacts> &facts = prepared.facts;
    std::vector<PagePlan> &plans = *planned;
    plans.assign(structure.pages.size(), PagePlan());
    bool anything = false;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const int page = int(i) + 1;
        const PageBoxes &b = structure.pages[i];
        const InkFacts &f = facts[i];
        PagePlan &plan = plans[i];
        auto done = [&](FixKind kind, std::initializer_list<std::string_view> figures = {}) {
            fixed->push_back(fixNote(page, kind, figures));
            anything = true;
        };
        auto refused = [&](FixKind kind, std::initializer_list<std::string_view> figures = {}) {
            notFixed->push_back(fixNote(page, kind, figures));
        };

        const PlannedTrim trim = planTrim(b, c, f.marked);
        if (trim.fixed) {
            plan.trim = trim.trim;
            done(*trim.fixed, { rules::mm(trim.trim->width()), rules::mm(trim.trim->height()) });
        } else if (!trim.trim) {
            const TrimSize wanted = proposedTrim(c);
            const RectMm area = rules::pageArea(b);
            refused(FixKind::TrimUnknown,
                    { rules::mm(area.width()), rules::mm(area.height()), rules::mm(wanted.width),
                      rules::mm(wanted.height) });
        }
        RectMm media = b.media, crop = rules::pageArea(b), bleed = b.bleed;
        if (!trim.trim) {
            if (ruleFailsOn(report, rules::pdfSize, page))
                refused(FixKind::PageNotResized);
            continue;
        }
        RectMm t = *trim.trim;

        // The page: the trim plus the margin.
        const RectMm wantedPage = withMargin(t, c);
        bool pageFits = true;
        for (auto [found, wanted] : { std::pair { crop.left, wantedPage.left },
                                      { crop.right, wantedPage.right },
                                      { crop.top, wantedPage.top },
                                      { crop.bottom, wantedPage.bottom } })
            pageFits = pageFits && std::abs(found - wanted) <= rules::kSizeAllowance;
        if (!pageFits) {
            media = crop = wantedPage;
            plan.media = media;
            plan.crop = crop;
            done(FixKind::PageResized);
        }

        // The boxes nest: CropBox in MediaBox, BleedBox in it, TrimBox in that.
        if (b.bleedSource == BoxSource::Missing || b.bleedSource == BoxSource::Invalid)
            bleed = crop;
        if (!inside(crop, media, rules::kBoxEpsilon)) {
            crop = clipped(crop, media);
            plan.crop = crop;
            done(FixKind::CropClipped);
        }
        if (b.bleedSource == BoxSource::Own && !inside(bleed, crop, rules::kBoxEpsilon)) {
            bleed = clipped(bleed, crop);
            plan.bleed = bleed;
            done(FixKind::BleedClipped);
        }
        // The bleed: a BleedBox the trim plus 3 mm also holds the trim.
        bool bleedSet = false;
        if (rules::applies(rules::bleed, c)) {
            const RectMm wantedBleed = grown(t, bleedMm);
            const bool room = inside(wantedBleed, crop, rules::kBoxEpsilon);
            const bool short_ = b.bleedSource != BoxSource::Own || !inside(wantedBleed, bleed, rules::kBoxEpsilon);
            const bool mirror = !f.artworkBleeds && mirrorBleed && room;
            if (mirror) {
                plan.mirror = true;
                done(FixKind::MirroredBleed);
            }
            if (short_ && !room) {
                refused(FixKind::NoBleedRoom);
            } else if (short_ && (f.artworkBleeds || mirror)) {
                plan.bleed = bleed = wantedBleed;
                bleedSet = true;
                done(FixKind::BleedBoxSet);
            } else if (!f.artworkBleeds && !mirror) {
                refused(short_ ? FixKind::BleedBoxNotSet : FixKind::ArtworkShort);
            }
        }
        if (!bleedSet && !inside(t, bleed, rules::kBoxEpsilon)) {
            if (inside(t, bleed, rules::kSizeAllowance)) {
                t = clipped(t, bleed);
                plan.trim = t;
                done(FixKind::TrimClipped);
            } else {
                refused(FixKind::BoxesNotNested);
            }
        }
        plan.finalTrim = t;

        // The marks.
        if (f.seen && !f.marksHold) {
            const double room = cropMarkGapMm + rules::kMarkGap;
            if (inside(grown(t, room), crop, rules::kBoxEpsilon)) {
                plan.marks = true;
                done(FixKind::MarksAdded);
                if (f.marksNear)
                    refused(FixKind::MarksLeft);
            } else {
                refused(FixKind::NoMarksRoom);
            }
        }
    }
    return anything;
}

} // namespace

std::filesystem::path fixedName(const std::filesystem::path &original, const std::filesystem::path &folder)
{
    std::string name = original.filename().native();
    const std::string extension = original.extension().native();
    const bool pdf = extension.size() == 4 && (extension == ".pdf" || extension == ".PDF");
    if (pdf)
        name.resize(name.size() - 4);
    return folder / (name + texts::fixedSuffix + (pdf ? extension : std::string(".pdf")));
}

FixPlan planFixes(const std::filesystem::path &file, const layout_rules::Selection &selection,
                  const CheckOptions &options, const std::atomic<bool> *cancel)
{
    FixPlan plan;
    Prepared prepared;
    if (!prepare(file, selection, options, cancel, &prepared, &plan.refusal)) {
        plan.original = std::move(prepared.original);
        return plan;
    }
    const Conditions c = layout_rules::conditionsOf(selection);
    std::vector<PagePlan> plans;
    const bool plain = planPages(prepared, c, false, &plans, &plan.fixed, &plan.notFixed);
    const bool mirrored = planPages(prepared, c, true, &plans, &plan.mirroredFixed, &plan.mirroredNotFixed);
    if (!plain && !mirrored)
        plan.refusal = texts::nothingToFix;
    plan.original = std::move(prepared.original);
    return plan;
}

FixResult fix(const std::filesystem::path &file, const std::filesystem::path &target,
              const layout_rules::Selection &selection, const FixOptions &fixOptions, const CheckOptions &options,
              const std::atomic<bool> *cancel)
{
    FixResult result;
    // Refused before the check: the report names the file and says why.
    auto refuse = [&](std::string sentence) {
        result.refusal = std::move(sentence);
        result.original.file = file.native();
        result.original.selection = describeSelection(selection);
        result.original.refusal = result.refusal;
        return result;
    };
    std::error_code error;
    if (std::filesystem::equivalent(file, target, error))
        return refuse(texts::targetIsOriginal);
    if (!fixOptions.overwrite
        && std::filesystem::symlink_status(target, error).type() != std::filesystem::file_type::not_found)
        return refuse(texts::fill(texts::targetExists, { target.native() }));

    const Conditions c = layout_rules::conditionsOf(selection);
    Prepared prepared;
    const bool ready = prepare(file, selection, options, cancel, &prepared, &result.refusal);
    std::vector<PagePlan> plans;
    const bool anything = ready
        && planPages(prepared, c, fixOptions.mirrorBleed, &plans, &result.fixed, &result.notFixed);
    result.original = std::move(prepared.original);
    if (!ready)
        return result;
    const FileStructure &structure = prepared.structure;
    if (!anything) {
        result.refusal = texts::nothingToFix;
        return result;
    }

    // The copy.
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.setAttemptRecovery(true);
        pdf.processFile(file.c_str());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        if (pages.size() != plans.size()) {
            result.refusal = texts::pagesDiffer;
            return result;
        }
        for (std::size_t i = 0; i < pages.size(); ++i)
            applyPlan(pdf, pages[i], structure.pages[i], plans[i]);
        result.refusal = writeCopy(pdf, target, fixOptions.overwrite);
    } catch (const std::exception &) {
        result.refusal = texts::pagesDiffer;
    }
    if (!result.refusal.empty())
        return result;
    result.written = true;

    // The copy's own check, with what was done and what was not.
    result.copy = check(target, selection, options, {}, cancel);
    for (const RuleResult &r : result.copy.rules)
        if (r.number >= rules::trimSize && r.verdict == Verdict::Failed && r.number != rules::bleed
            && r.number != rules::cropMarks)
            result.notFixed.push_back(fixNote(0, FixKind::Design, { r.name }));
    result.copy.fixed = result.fixed;
    result.copy.notFixed = result.notFixed;
    return result;
}

} // namespace pdf_check
