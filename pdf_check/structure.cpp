#include "pdf_check/structure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>
#include <set>
#include <string_view>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFMatrix.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf_check/file_source.h"
#include "pdf_check/page_limits.h"
#include "pdf_check/pdf_header.h"
#include "pdf_check/texts.h"

namespace pdf_check {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kUnitsPerInch = 72;

// What the file open in fd is before qpdf sees it: a readable, non-empty
// regular file with a PDF header, or the sentence that says why not. Opened
// without waiting, so that a pipe or a file swapped for one under the same
// name never blocks the check; on a refusal fd is closed and -1.
std::string judgeOpened(int *fd)
{
    if (*fd < 0)
        return texts::openFailure(errno);
    struct stat info {};
    char head[kPdfHeaderWindow];
    ssize_t got = -1;
    std::string refusal;
    if (::fstat(*fd, &info) != 0)
        refusal = texts::openFailure(errno);
    else if (S_ISDIR(info.st_mode))
        refusal = texts::isDirectory;
    else if (!S_ISREG(info.st_mode))
        refusal = texts::notRegular;
    else if ((got = ::pread(*fd, head, sizeof head, 0)) < 0)
        refusal = texts::openFailure(errno);
    else if (got == 0)
        refusal = texts::empty;
    else if (pdfHeaderOffset(std::string_view(head, std::size_t(got))) == kNoPdfHeader)
        refusal = texts::notPdf;
    if (!refusal.empty()) {
        ::close(*fd);
        *fd = -1;
    }
    return refusal;
}

enum class Rect { Ok, Missing, NotNumbers, NoArea };

struct UnitRect {
    double left = 0, bottom = 0, right = 0, top = 0;
    double width() const { return right - left; }
    double height() const { return top - bottom; }
};

struct FoundBox {
    Rect state = Rect::Missing;
    BoxSource source = BoxSource::Missing;
    UnitRect rect;
    bool reversed = false;
    bool indirect = false;
};

// The value of key on the page or, when the page lacks it, on the nearest
// parent node that has it. A chain of /Parent links longer than any real
// tree is deep is a loop, and ends the search.
constexpr int kMaxDepth = 256;

QPDFObjectHandle lookUp(QPDFObjectHandle page, const std::string &key, bool *inherited)
{
    *inherited = false;
    if (page.hasKey(key))
        return page.getKey(key);
    QPDFObjectHandle node = page.getKey("/Parent");
    for (int depth = 0; depth < kMaxDepth && node.isDictionary(); ++depth) {
        if (node.hasKey(key)) {
            *inherited = true;
            return node.getKey(key);
        }
        node = node.getKey("/Parent");
    }
    return QPDFObjectHandle::newNull();
}

// A rectangle as the PDF standard reads it: any two opposite corners, the
// array or its numbers possibly indirect.
FoundBox readBox(QPDFObjectHandle page, const std::string &key)
{
    FoundBox box;
    bool inherited = false;
    QPDFObjectHandle value = lookUp(page, key, &inherited);
    if (value.isNull())
        return box;
    box.source = inherited ? BoxSource::Inherited : BoxSource::Own;
    box.indirect = value.isIndirect();
    box.state = Rect::NotNumbers;
    if (!value.isArray() || value.getArrayNItems() != 4)
        return box;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        QPDFObjectHandle item = value.getArrayItem(i);
        box.indirect = box.indirect || item.isIndirect();
        if (!item.isNumber())
            return box;
        v[i] = item.getNumericValue();
        if (!std::isfinite(v[i]))
            return box;
    }
    box.reversed = v[0] > v[2] || v[1] > v[3];
    box.rect = { std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3]) };
    box.state = box.rect.width() > 0 && box.rect.height() > 0 ? Rect::Ok : Rect::NoArea;
    return box;
}

// From default user space to the page as displayed, in mm from the lower
// left corner of the MediaBox: moved to the corner, scaled, turned
// clockwise by /Rotate.
QPDFMatrix displayedMatrix(const UnitRect &media, int rotate, double mmPerUnit)
{
    const double w = media.width() * mmPerUnit, h = media.height() * mmPerUnit;
    QPDFMatrix m;
    switch (rotate) {
    case 90:
        m = QPDFMatrix(0, -1, 1, 0, 0, w);
        break;
    case 180:
        m = QPDFMatrix(-1, 0, 0, -1, w, h);
        break;
    case 270:
        m = QPDFMatrix(0, 1, -1, 0, h, 0);
        break;
    default:
        break;
    }
    // concat puts its argument first: the move, then the scale, then the turn.
    m.concat(QPDFMatrix(mmPerUnit, 0, 0, mmPerUnit, 0, 0));
    m.concat(QPDFMatrix(1, 0, 0, 1, -media.left, -media.bottom));
    return m;
}

RectMm displayed(const QPDFMatrix &m, const UnitRect &r)
{
    const QPDFObjectHandle::Rectangle shown = m.transformRectangle({ r.left, r.bottom, r.right, r.top });
    return { shown.llx, shown.lly, shown.urx, shown.ury };
}

int readRotate(QPDFObjectHandle page, std::vector<std::string> &notes)
{
    bool inherited = false;
    QPDFObjectHandle value = lookUp(page, "/Rotate", &inherited);
    if (!value.isNumber())
        return 0;
    // A real that is a whole multiple of 90 is that multiple, as readers
    // take it; one beyond any angle is no rotation.
    const double degrees = value.getNumericValue();
    if (!(std::abs(degrees) < 1e9)) {
        notes.push_back(texts::fill(texts::badRotate, { value.unparse() }));
        return 0;
    }
    const long whole = std::lround(degrees);
    const int rotate = int(((whole % 360) + 360) % 360);
    if (double(whole) != degrees || rotate % 90 != 0) {
        notes.push_back(texts::fill(texts::badRotate, { value.unparse() }));
        return 0;
    }
    return rotate;
}

double readUserUnit(QPDFObjectHandle page, std::vector<std::string> &notes)
{
    if (!page.hasKey("/UserUnit"))
        return 1;
    QPDFObjectHandle value = page.getKey("/UserUnit");
    const double unit = value.isNumber() ? value.getNumericValue() : 0;
    if (!(unit > 0) || !std::isfinite(unit)) {
        notes.push_back(texts::badUserUnit);
        return 1;
    }
    if (unit != 1)
        notes.push_back(texts::fill(texts::userUnit, { value.unparse() }));
    return unit;
}

void noteBox(const FoundBox &box, const char *name, std::vector<std::string> &notes)
{
    if (box.source == BoxSource::Missing)
        return;
    if (box.state != Rect::Ok) {
        notes.push_back(texts::fill(texts::invalidBox, { name }));
        return;
    }
    if (box.reversed)
        notes.push_back(texts::fill(texts::reversedBox, { name }));
    if (box.indirect)
        notes.push_back(texts::fill(texts::indirectBox, { name }));
}

// The boxes of one page, or the refusal of the whole file: a sentence with
// the page's number to fill in.
const char *readPage(QPDFObjectHandle page, PageBoxes &boxes)
{
    const FoundBox media = readBox(page, "/MediaBox");
    switch (media.state) {
    case Rect::Missing:
        return texts::mediaBoxMissing;
    case Rect::NotNumbers:
        return texts::mediaBoxNotNumbers;
    case Rect::NoArea:
        return texts::mediaBoxNoArea;
    case Rect::Ok:
        break;
    }
    if (media.rect.width() > kMaxPageUnits || media.rect.height() > kMaxPageUnits)
        return texts::pageTooLarge;

    noteBox(media, "MediaBox", boxes.notes);
    boxes.rotate = readRotate(page, boxes.notes);
    boxes.userUnit = readUserUnit(page, boxes.notes);
    const QPDFMatrix toMm = displayedMatrix(media.rect, boxes.rotate, boxes.userUnit * kMmPerInch / kUnitsPerInch);
    boxes.toMm = { toMm.a, toMm.b, toMm.c, toMm.d, toMm.e, toMm.f };
    boxes.media = displayed(toMm, media.rect);

    // Missing or broken boxes fall back as the PDF standard says: the
    // CropBox to the MediaBox, the BleedBox and the TrimBox to the CropBox.
    auto take = [&](const char *key, const char *name, BoxSource &source, RectMm &rect, const RectMm &fallback) {
        const FoundBox box = readBox(page, key);
        noteBox(box, name, boxes.notes);
        source = box.state == Rect::Ok         ? box.source
            : box.source == BoxSource::Missing ? BoxSource::Missing
                                               : BoxSource::Invalid;
        rect = box.state == Rect::Ok ? displayed(toMm, box.rect) : fallback;
    };
    take("/CropBox", "CropBox", boxes.cropSource, boxes.crop, boxes.media);
    take("/BleedBox", "BleedBox", boxes.bleedSource, boxes.bleed, boxes.crop);
    take("/TrimBox", "TrimBox", boxes.trimSource, boxes.trim, boxes.crop);
    QPDFObjectHandle mirrored = page.getKey(kMirroredBleedKey);
    boxes.mirroredBleed = mirrored.isBool() && mirrored.getBoolValue();
    return nullptr;
}

// The boxes of every page in order, walking the page tree depth first and
// reading each page as it is found. qpdf's own walk takes twice as long,
// repairing what the boxes do not need, and copies a page listed many times
// over. A node whose /Type is /Page is a page, /Kids or not, as Ghostscript
// and viewers read it; any other node with /Kids is an inner node. A node
// that lists one of its ancestors is a loop; a tree deeper than kMaxDepth
// is beyond checking at the page it would give; more pages than kMaxPages
// (a page listed many times over) are refused before they cost their
// memory.
constexpr std::size_t kMaxNodes = 1 << 20;
constexpr std::size_t kMaxPages = 10000; // as texts::tooManyPages says

std::string readPages(QPDF &pdf, std::vector<PageBoxes> &pages, std::vector<QPDFObjectHandle> &objects)
{
    struct Step {
        QPDFObjectHandle node;
        int next; // the next kid to visit
    };
    // A node qpdf cannot read (a number beyond its range, nesting beyond its
    // limit) reads as null: that is damage, not a file without pages.
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    if (!root.isDictionary())
        return root.isNull() && !root.isIndirect() ? texts::noPages : texts::damaged;
    std::vector<Step> path { { root, 0 } };
    std::set<QPDFObjGen> ancestors { root.getObjGen() };
    std::size_t visited = 0;
    while (!path.empty()) {
        Step &step = path.back();
        QPDFObjectHandle kids = step.node.getKey("/Kids");
        if (step.next >= kids.getArrayNItems()) {
            ancestors.erase(step.node.getObjGen());
            path.pop_back();
            continue;
        }
        QPDFObjectHandle kid = kids.getArrayItem(step.next++);
        if (!kid.isDictionary())
            return texts::fill(texts::pageDamaged, { std::to_string(pages.size() + 1) });
        if (++visited > kMaxNodes)
            return texts::damaged;
        QPDFObjectHandle type = kid.getKey("/Type");
        if ((type.isName() && type.getName() == "/Page") || !kid.getKey("/Kids").isArray()) {
            if (pages.size() >= kMaxPages)
                return texts::tooManyPages;
            PageBoxes boxes;
            if (const char *refusal = readPage(kid, boxes))
                return texts::fill(refusal, { std::to_string(pages.size() + 1) });
            pages.push_back(std::move(boxes));
            objects.push_back(kid);
            continue;
        }
        const QPDFObjGen id = kid.getObjGen();
        if (id.isIndirect() && !ancestors.insert(id).second)
            return texts::pageTreeLoop;
        if (path.size() >= std::size_t(kMaxDepth))
            return texts::fill(texts::pageTooComplex, { std::to_string(pages.size() + 1) });
        path.push_back({ kid, 0 });
    }
    return pages.empty() ? texts::noPages : std::string();
}

} // namespace

namespace {

bool managedName(const std::string &name)
{
    static const std::set<std::string_view> managed = {
        "/DeviceRGB",   "/CalRGB",      "/ICCBased",  "/Lab",           "/DefaultRGB",
        "/DefaultCMYK", "/DefaultGray", "/JPXDecode", "/OutputIntents",
    };
    return managed.count(name) != 0;
}

// Names in the object itself, not through its references: every indirect
// object is visited on its own.
bool namesManaged(QPDFObjectHandle o, int depth = 0)
{
    if (depth > 0 && o.isIndirect())
        return false;
    if (depth > 64)
        return true;
    if (o.isName())
        return managedName(o.getName());
    if (o.isArray()) {
        for (int i = 0; i < o.getArrayNItems(); ++i)
            if (namesManaged(o.getArrayItem(i), depth + 1))
                return true;
        return false;
    }
    if (o.isStream())
        o = o.getDict();
    if (o.isDictionary())
        for (const std::string &key : o.getKeys())
            if (managedName(key) || namesManaged(o.getKey(key), depth + 1))
                return true;
    return false;
}

bool delimiter(char c)
{
    return std::string_view(" \t\r\n\f\v()<>[]{}/%").find(c) != std::string_view::npos || c == 0;
}

// rg and RG set DeviceRGB without naming it; an inline image names /RGB,
// /DeviceRGB or an ICC space in the content itself.
bool contentManaged(std::string_view data)
{
    if (data.find("RGB") != std::string_view::npos || data.find("ICC") != std::string_view::npos)
        return true;
    for (std::size_t at = data.find_first_of("rR"); at != std::string_view::npos;
         at = data.find_first_of("rR", at + 1)) {
        const char next = at + 1 < data.size() ? data[at + 1] : 0;
        if (next != (data[at] == 'r' ? 'g' : 'G'))
            continue;
        const bool before = at == 0 || delimiter(data[at - 1]);
        const bool after = at + 2 >= data.size() || delimiter(data[at + 2]);
        if (before && after)
            return true;
    }
    return false;
}

// Streams that hold content: a page's, forms', tiling patterns' and
// Type 3 glyphs'; never images or embedded fonts, whose bytes are not
// operators.
bool isContent(QPDFObjectHandle stream)
{
    QPDFObjectHandle d = stream.getDict();
    if (d.getKey("/Subtype").isNameAndEquals("/Image") || d.hasKey("/Length1") || d.hasKey("/Length2")
        || d.getKey("/Type").isNameAndEquals("/Metadata") || d.getKey("/Type").isNameAndEquals("/XRef")
        || d.getKey("/Type").isNameAndEquals("/ObjStm") || d.getKey("/Type").isNameAndEquals("/EmbeddedFile"))
        return false;
    if (d.hasKey("/Subtype") && d.getKey("/Subtype").isName()) {
        const std::string subtype = d.getKey("/Subtype").getName();
        if (subtype != "/Form")
            return false; // a font program (Type1C, OpenType), an XML form
    }
    return true;
}

} // namespace

bool deviceColoursOnly(QPDF &pdf)
{
    try {
        if (namesManaged(pdf.getTrailer()))
            return false;
        for (QPDFObjectHandle o : pdf.getAllObjects()) {
            if (namesManaged(o))
                return false;
            if (!o.isStream() || !isContent(o))
                continue;
            const std::shared_ptr<Buffer> data = o.getStreamData(qpdf_dl_generalized);
            if (!data
                || contentManaged(
                    std::string_view(reinterpret_cast<const char *>(data->getBuffer()), data->getSize())))
                return false;
        }
        // A stream read only in part may hide what was looked for; the
        // warnings taken are this scan's, the structure's were taken before.
        return pdf.getWarnings().empty();
    } catch (...) {
        pdf.getWarnings();
        return false;
    }
}

bool warnedOutOfMemory(QPDF &pdf, bool *any)
{
    const std::vector<QPDFExc> warnings = pdf.getWarnings();
    if (any)
        *any = !warnings.empty();
    return std::any_of(warnings.begin(), warnings.end(), [](const QPDFExc &w) {
        return std::string_view(w.what()).find("std::bad_alloc") != std::string_view::npos;
    });
}

namespace {

// Reads the structure through fd, which it takes over.
bool readOpened(int fd, const std::string &name, FileStructure *structure, std::string *refusal)
{
    *structure = {};
    *refusal = judgeOpened(&fd);
    if (!refusal->empty())
        return false;
    auto shared = std::make_shared<QPDF>();
    QPDF &pdf = *shared;
    pdf.setSuppressWarnings(true);
    pdf.setAttemptRecovery(true);
    try {
        pdf.processInputSource(fileSource(fd, name));
    } catch (const QPDFExc &e) {
        *refusal = warnedOutOfMemory(pdf)         ? texts::outOfMemory
            : e.getErrorCode() == qpdf_e_password ? texts::userPassword
                                                  : texts::damaged;
        return false;
    } catch (const std::bad_alloc &) {
        *refusal = texts::outOfMemory;
        return false;
    } catch (const std::exception &) {
        *refusal = texts::damaged;
        return false;
    }

    try {
        *refusal = readPages(pdf, structure->pages, structure->pageObjects);
        if (pdf.isEncrypted()) {
            structure->notes.push_back(texts::ownerPassword);
            structure->printAllowed = pdf.allowPrintHighRes() || pdf.allowPrintLowRes();
        }
    } catch (const std::bad_alloc &) {
        *refusal = texts::outOfMemory;
    } catch (const std::exception &) {
        *refusal = texts::damaged;
    }
    bool repaired = false;
    if (warnedOutOfMemory(pdf, &repaired))
        *refusal = texts::outOfMemory;
    if (!refusal->empty()) {
        *structure = {};
        return false;
    }
    if (repaired)
        structure->notes.insert(structure->notes.begin(), texts::repaired);
    structure->pdf = std::move(shared);
    return true;
}

} // namespace

bool readStructure(const std::filesystem::path &file, FileStructure *structure, std::string *refusal)
{
    return readOpened(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY), file.native(), structure,
                      refusal);
}

bool readStructure(int fd, const std::string &name, FileStructure *structure, std::string *refusal)
{
    return readOpened(::fcntl(fd, F_DUPFD_CLOEXEC, 0), name, structure, refusal);
}

} // namespace pdf_check
