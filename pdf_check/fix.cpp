// The fixes are planned by their table (fix_table.cpp) from the original's
// check and from facts taken from its ink while the check renders it (the
// marks' trim, whether the artwork runs past the trim the copy will have),
// then made on the page dictionaries with qpdf. Boxes are computed in page
// millimetres, as the rules measure, and written back in each page's own
// user space.

#include "pdf_check/fix.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include "pdf_check/file_source.h"
#include "pdf_check/fixes.h"
#include "pdf_check/render.h"
#include "pdf_check/opened_file.h"
#include "pdf_check/rules.h"
#include "pdf_check/template.h"
#include "pdf_check/texts.h"

namespace pdf_check {

namespace {

using layout_rules::bleedMm;
using layout_rules::Conditions;

// In points; marksContent() turns it into the page's own units.
constexpr double kMarkWidthPt = 0.25;
constexpr double kMmPerPoint = 25.4 / 72;

// From page millimetres to the page's default user space, undoing what the
// structure's reading does: /Rotate about the MediaBox and /UserUnit.
struct UserSpace {
    // Taken before the MediaBox is replaced: page millimetres count from the corner of the
    // original box, so the new one would shift everything.
    double left, bottom, width, height; // the original MediaBox, in units
    int rotate;
    double mmPerUnit;

    std::pair<double, double> point(double x, double y) const
    {
        // Page coordinates run along the page as it is shown. With a MediaBox of 0 0 612 792 and a
        // rotation of 90, the shown lower left corner is (612, 0) in user space, and going right
        // on the page goes up in user space.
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
        // Rotation can swap which corner is the lower left. In the 90 degree case above the full
        // page gives (612, 0) and (0, 792), which are sorted into 0 0 612 792.
        for (double v : { std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2) })
            array.appendItem(QPDFObjectHandle::newReal(v, 4, true));
        return array;
    }
};

// Fixed notation, because PDF numbers have no exponent form. Values that would round to zero are
// made zero first, so that a tiny negative one does not come out as -0.0000.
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
    // Each row is one mark, from its inner end to the page edge. The marks stand on the trim lines
    // but begin a gap away from the corner, so none of them touches the trimmed sheet.
    const double g = cropMarkGapMm;
    const double lines[8][4] = {
        { t.left, t.top + g, t.left, page.top },         { t.left - g, t.top, page.left, t.top },
        { t.right, t.top + g, t.right, page.top },       { t.right + g, t.top, page.right, t.top },
        { t.left, t.bottom - g, t.left, page.bottom },   { t.left - g, t.bottom, page.left, t.bottom },
        { t.right, t.bottom - g, t.right, page.bottom }, { t.right + g, t.bottom, page.right, t.bottom },
    };
    // Dividing by the unit's size in points keeps the printed width: with a UserUnit of 2 the
    // width is written as 0.125 and still prints as 0.25 pt. Cap style 0 ends a mark exactly at
    // its end points, and the empty dash array makes it solid.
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
    // The corners are converted and sorted again because rotation may exchange them; from here on
    // all is in user space, where the form draws as well.
    const auto [ax, ay] = space.point(t.left, t.bottom);
    const auto [bx, by] = space.point(t.right, t.top);
    const double l = std::min(ax, bx), r = std::max(ax, bx), b = std::min(ay, by), tp = std::max(ay, by);
    // The bleed's depth in the page's units, so that a UserUnit other than 1 does not change it on
    // paper.
    const double d = bleedMm / space.mmPerUnit;
    std::string out;
    // Columns and rows: -1 before the trim, 0 across it, +1 after it.
    for (int col = -1; col <= 1; ++col)
        for (int row = -1; row <= 1; ++row) {
            // The middle region is the trim itself, where the page's own drawing must stay as it
            // is.
            if (col == 0 && row == 0)
                continue;
            const double x0 = col < 0 ? l - d : col == 0 ? l : r, x1 = col < 0 ? l : col == 0 ? r : r + d;
            const double y0 = row < 0 ? b - d : row == 0 ? b : tp, y1 = row < 0 ? b : row == 0 ? tp : tp + d;
            // x' = 2a - x mirrors across x = a.
            const double sx = col == 0 ? 1 : -1, sy = row == 0 ? 1 : -1;
            // With the trim's left line at 100 and d at 8.5, the left region runs from 91.5 to 100
            // and the shift is 200, so ink at 103 lands at 97. A corner region flips both ways; a
            // side region keeps the other axis with scale 1 and shift 0.
            const double tx = col < 0 ? 2 * l : col > 0 ? 2 * r : 0, ty = row < 0 ? 2 * b : row > 0 ? 2 * tp : 0;
            // The clip is set before the matrix, so its rectangle is read in plain user space;
            // after cm it would be mirrored too. Each region has its own q and Q, so neither clip
            // nor matrix reaches the next.
            out += "q " + number(x0) + " " + number(y0) + " " + number(x1 - x0) + " " + number(y1 - y0)
                + " re W n " + number(sx) + " 0 0 " + number(sy) + " " + number(tx) + " " + number(ty) + " cm "
                + form + " Do Q\n";
        }
    return out;
}

// The dictionary may be inherited or shared with other pages, so the page gets a copy and new
// entries do not show up elsewhere. The copy is shallow: the dictionaries inside it are still
// shared until subdictionary() copies them.
QPDFObjectHandle ownResources(QPDFPageObjectHelper &page)
{
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    resources = resources.isDictionary() ? resources.shallowCopy() : QPDFObjectHandle::newDictionary();
    page.getObjectHandle().replaceKey("/Resources", resources);
    return resources;
}

// Expects the page's own resources from ownResources(). A missing or unusable entry becomes an
// empty dictionary, so the caller can add to the result directly.
QPDFObjectHandle subdictionary(QPDFObjectHandle resources, const char *key)
{
    QPDFObjectHandle sub = resources.getKey(key);
    sub = sub.isDictionary() ? sub.shallowCopy() : QPDFObjectHandle::newDictionary();
    resources.replaceKey(key, sub);
    return sub;
}

// A stream the copy adds, compressed: the writer stores streams as they are.
QPDFObjectHandle newStream(QPDF &pdf, const std::string &data)
{
    Pl_Buffer buffer("deflated");
    Pl_Flate flate("deflate", &buffer, Pl_Flate::a_deflate);
    flate.write(reinterpret_cast<const unsigned char *>(data.data()), data.size());
    flate.finish();
    const std::shared_ptr<Buffer> deflated = buffer.getBufferSharedPointer();
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
    stream.replaceStreamData(
        std::string(reinterpret_cast<const char *>(deflated->getBuffer()), deflated->getSize()),
        QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
    return stream;
}

// The page's drawing as a form for the mirror to draw it again: its one
// content stream itself where it has one, so that none of it is stored
// twice; several are joined into one, compressed, in their place.
QPDFObjectHandle pageForm(QPDF &pdf, QPDFPageObjectHelper &page)
{
    std::vector<QPDFObjectHandle> contents = page.getPageContents();
    QPDFObjectHandle form;
    if (contents.size() == 1 && contents.front().isStream()
        && !contents.front().getDict().getKey("/Subtype").isName()) {
        form = contents.front();
    } else {
        Pl_Buffer buffer("page");
        page.pipeContents(&buffer);
        const std::shared_ptr<Buffer> joined = buffer.getBufferSharedPointer();
        form = newStream(pdf, std::string(reinterpret_cast<const char *>(joined->getBuffer()), joined->getSize()));
    }
    QPDFObjectHandle dict = form.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dict.replaceKey("/BBox", page.getMediaBox().shallowCopy());
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    dict.replaceKey("/Resources", resources.isDictionary() ? resources : QPDFObjectHandle::newDictionary());
    QPDFObjectHandle group = page.getObjectHandle().getKey("/Group");
    if (group.isDictionary())
        dict.replaceKey("/Group", group);
    return form;
}

// The page's drawing shown only inside the rectangles, together: each
// drawn the same way round, the nonzero rule takes their union.
std::string clipContent(const UserSpace &space, const std::vector<RectMm> &clip)
{
    if (clip.empty())
        return "q\n";
    std::string out = "q";
    for (const RectMm &r : clip) {
        const auto [x1, y1] = space.point(r.left, r.bottom);
        const auto [x2, y2] = space.point(r.right, r.top);
        const double l = std::min(x1, x2), b = std::min(y1, y2);
        out += " " + number(l) + " " + number(b) + " " + number(std::max(x1, x2) - l) + " "
            + number(std::max(y1, y2) - b) + " re";
    }
    return out + " W n\n";
}

void applyPlan(QPDF &pdf, QPDFPageObjectHelper page, const PageBoxes &b, const fixes::PageChanges &plan)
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
    if (plan.mirror)
        form = pageForm(pdf, page);
    if (plan.media)
        dict.replaceKey("/MediaBox", space.box(*plan.media));
    if (plan.crop)
        dict.replaceKey("/CropBox", space.box(*plan.crop));
    if (plan.bleed)
        dict.replaceKey("/BleedBox", space.box(*plan.bleed));
    if (plan.trim)
        dict.replaceKey("/TrimBox", space.box(*plan.trim));
    if (!plan.marks && !plan.mirror && plan.clip.empty())
        return;

    // The page's own drawing in q … Q, so that what it leaves set does not
    // move what follows.
    const std::string before = clipContent(space, plan.clip);
    std::string added;
    if (plan.mirror || plan.marks) {
        QPDFObjectHandle resources = ownResources(page);
        if (plan.mirror) {
            QPDFObjectHandle xobjects = subdictionary(resources, "/XObject");
            int suffix = 1;
            const std::string name = resources.getUniqueResourceName("/Fx", suffix);
            xobjects.replaceKey(name, form);
            added += mirrorContent(space, plan.finalTrim, name);
            // The page draws its drawing through the form too: its content
            // is the form, once as it is and eight times mirrored.
            added = before + name + " Do Q\n" + added;
            dict.replaceKey(kMirroredBleedKey, QPDFObjectHandle::newBool(true));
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
    }
    if (plan.mirror) {
        dict.replaceKey("/Contents", newStream(pdf, added));
        return;
    }
    page.addPageContents(newStream(pdf, before), true);
    page.addPageContents(newStream(pdf, "\nQ\n" + added), false);
}

// Writes pdf to the copy's temporary file and renames it over the target,
// unless the original has changed since it was opened; the refusal, or
// empty. What was written is removed on any failure.
std::string writeCopy(QPDF &pdf, TargetFile &copy, const OpenedFile &original, const std::filesystem::path &file)
{
    const int fd = copy.create();
    const int own = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    FILE *out = own >= 0 ? ::fdopen(own, "wb") : nullptr;
    if (!out) {
        if (fd >= 0)
            copy.failed(errno);
        if (own >= 0)
            ::close(own);
        return copy.refusal(writtenCopy);
    }
    errno = 0;
    try {
        QPDFWriter writer(pdf);
        writer.setOutputFile("copy", out, false);
        // Streams as they are: no decoding, no new compression.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(false);
        writer.setPreserveEncryption(true);
        writer.write();
    } catch (const std::bad_alloc &) {
        std::fclose(out);
        return texts::outOfMemory;
    } catch (const std::exception &e) {
        const auto *system = dynamic_cast<const QPDFSystemError *>(&e);
        const int error = system ? system->getErrno() : errno ? errno : EIO;
        std::fclose(out);
        copy.failed(error);
        return copy.refusal(writtenCopy);
    }
    // A short write may have been left in the stream's error flag alone.
    const bool flushed = std::fflush(out) == 0 && !std::ferror(out);
    const int error = errno ? errno : EIO;
    if (std::fclose(out) != 0 || !flushed) {
        copy.failed(flushed ? errno : error);
        return copy.refusal(writtenCopy);
    }
    if (!original.unchanged(file))
        return texts::changedDuringCheck;
    return copy.commit() ? std::string() : copy.refusal(writtenCopy);
}

// What the file promises that a changed copy would break: a signature over
// its bytes (a signature field's value with a /ByteRange, or the catalog's
// /Perms), or permissions without the right to change it. The field tree
// is walked only so deep and so wide as a real form is.
constexpr int kMaxFieldDepth = 32;
constexpr int kMaxFields = 10000;

bool signedField(QPDFObjectHandle field, int depth, int &seen)
{
    if (!field.isDictionary() || depth > kMaxFieldDepth || ++seen > kMaxFields)
        return false;
    QPDFObjectHandle value = field.getKey("/V");
    if (value.isDictionary() && value.getKey("/ByteRange").isArray())
        return true;
    QPDFObjectHandle kids = field.getKey("/Kids");
    for (int i = 0; kids.isArray() && i < kids.getArrayNItems(); ++i)
        if (signedField(kids.getArrayItem(i), depth + 1, seen))
            return true;
    return false;
}

bool isSigned(QPDF &pdf)
{
    QPDFObjectHandle root = pdf.getRoot();
    if (root.getKey("/Perms").isDictionary())
        return true;
    QPDFObjectHandle fields = root.getKey("/AcroForm").getKey("/Fields");
    int seen = 0;
    for (int i = 0; fields.isArray() && i < fields.getArrayNItems(); ++i)
        if (signedField(fields.getArrayItem(i), 0, seen))
            return true;
    return false;
}

} // namespace

void fixes::judgeGrownPages(const std::filesystem::path &file, const std::vector<PageBoxes> &pages,
                            const Conditions &c, const RenderOptions &render, const std::atomic<bool> *cancel,
                            std::vector<InkFacts> &facts)
{
    std::vector<std::size_t> grown;
    std::vector<CopyPage> copies;
    for (std::size_t i = 0; i < pages.size() && i < facts.size(); ++i)
        if (facts[i].beyondRender)
            if (const std::optional<CopyPage> copy = copyPage(pages[i], c, facts[i].marked)) {
                grown.push_back(i);
                copies.push_back(*copy);
            }
    if (grown.empty())
        return;
    // Those pages alone, with their new page and clip, in a file of their own.
    std::string name = (std::filesystem::temp_directory_path() / "prepress-grown-XXXXXX").native();
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return;
    ::close(fd);
    struct Removed {
        const std::string &name;
        ~Removed() { ::unlink(name.c_str()); }
    } removed { name };
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.setAttemptRecovery(true);
        pdf.processFile(file.c_str());
        QPDFPageDocumentHelper document(pdf);
        std::vector<QPDFPageObjectHelper> all = document.getAllPages();
        if (all.size() != pages.size())
            return;
        for (std::size_t k = 0; k < grown.size(); ++k) {
            fixes::PageChanges changes;
            changes.media = changes.crop = copies[k].page;
            changes.clip = copies[k].clip;
            applyPlan(pdf, all[grown[k]], pages[grown[k]], changes);
        }
        for (std::size_t i = 0, k = 0; i < all.size(); ++i) {
            if (k < grown.size() && grown[k] == i)
                ++k;
            else
                document.removePage(all[i]);
        }
        QPDFWriter writer(pdf, name.c_str());
        writer.write();
    } catch (const std::exception &) {
        return;
    }
    // The copy's page in its own millimetres: from its MediaBox's corner.
    RenderOptions options = render;
    options.media.clear();
    std::vector<PageBoxes> shifted(grown.size());
    for (std::size_t k = 0; k < grown.size(); ++k) {
        const RectMm &page = copies[k].page;
        auto moved = [&](const RectMm &r) {
            return RectMm { r.left - page.left, r.bottom - page.bottom, r.right - page.left, r.top - page.bottom };
        };
        PageBoxes &at = shifted[k];
        at = pages[grown[k]];
        at.media = at.crop = moved(page);
        at.cropSource = BoxSource::Own;
        at.trim = moved(copies[k].trim);
        at.trimSource = BoxSource::Own;
        at.bleed = moved(pages[grown[k]].bleed);
        options.media.push_back(at.media);
    }
    RenderError error;
    renderInk(
        name, int(grown.size()), options,
        [&](int n, InkMap &&ink) {
            if (n < 1 || n > int(grown.size()) || !ink.incomplete.empty())
                return;
            judgeCopyPage(facts[grown[std::size_t(n) - 1]], shifted[std::size_t(n) - 1], ink, c);
        },
        cancel, &error);
}

std::filesystem::path fixedName(const std::filesystem::path &original, const std::filesystem::path &folder)
{
    std::string name = original.filename().native();
    const std::string extension = original.extension().native();
    // Two spellings are recognised: a.PDF keeps its extension after the suffix, while a.Pdf keeps
    // its whole name and gets .pdf added.
    const bool pdf = extension.size() == 4 && (extension == ".pdf" || extension == ".PDF");
    if (pdf)
        name.resize(name.size() - 4);
    return folder / (name + texts::fixedSuffix + (pdf ? extension : std::string(".pdf")));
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
    // A target that cannot be written costs no check.
    TargetRules rules { fixOptions.overwrite, fixOptions.keep };
    if (const std::optional<FileId> original = FileId::of(file))
        rules.keep.push_back(*original);
    TargetFile copy(target, rules);
    if (!copy.ok())
        return refuse(copy.refusal(writtenCopy));

    // The original's check, with the facts its plan was made from, through
    // the one descriptor the copy is made from too.
    const OpenedFile opened(file);
    std::vector<fixes::InkFacts> facts;
    result.original = fixes::checkForFixes(file, opened, selection, options, cancel, &facts);
    if (!result.original.checked) {
        result.refusal = result.original.refusal;
        return result;
    }
    const fixes::FilePlan plan = fixes::planFile(result.original, facts, layout_rules::conditionsOf(selection),
                                                 fixOptions.mirrorBleed);
    result.fixed = plan.fixed;
    result.notFixed = plan.notFixed;
    if (result.fixed.empty()) {
        const bool mirrorWould = !fixOptions.mirrorBleed && result.original.fixPlan
            && !result.original.fixPlan->mirroredFixed.empty();
        result.refusal = fixes::nothingFixed(result.original, mirrorWould);
        return result;
    }
    const std::vector<fixes::PageChanges> &plans = plan.pages;

    // The copy.
    try {
        const int fd = ::fcntl(opened.fd(), F_DUPFD_CLOEXEC, 0);
        if (fd < 0) {
            result.refusal = texts::openFailure(errno);
            return result;
        }
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.setAttemptRecovery(true);
        pdf.processInputSource(fileSource(fd, file.native()));
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        if (pages.size() != plans.size()) {
            result.refusal = texts::pagesDiffer;
            return result;
        }
        // The file's own promises: kept unless forced, and said when not.
        const bool locked = pdf.isEncrypted() && !pdf.allowModifyOther();
        if ((isSigned(pdf) || locked) && !fixOptions.force) {
            result.refusal = isSigned(pdf) ? texts::signedFile : texts::lockedFile;
            return result;
        }
        if (isSigned(pdf))
            result.fixed.push_back(fixNote(0, FixKind::SignatureOverridden));
        if (locked)
            result.fixed.push_back(fixNote(0, FixKind::PermissionsOverridden));
        for (std::size_t i = 0; i < pages.size(); ++i)
            applyPlan(pdf, pages[i], result.original.pages[i], plans[i]);
        result.refusal = writeCopy(pdf, copy, opened, file);
    } catch (const std::exception &) {
        result.refusal = texts::pagesDiffer;
    }
    if (!result.refusal.empty())
        return result;
    result.written = true;

    // The copy's own check, with what was done and what was not.
    result.copy = check(target, selection, options, {}, cancel);
    for (const RuleResult &r : result.copy.rules)
        if (r.number > 0 && r.verdict == Verdict::Failed && rules::table()[std::size_t(r.number) - 1].design)
            result.notFixed.push_back(fixNote(0, FixKind::Design, { r.name }));
    result.copy.fixed = result.fixed;
    result.copy.notFixed = result.notFixed;
    return result;
}

} // namespace pdf_check
