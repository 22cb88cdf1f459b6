#include "pdf_check/structure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <set>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf_check/file_source.h"
#include "pdf_check/pdf_header.h"
#include "pdf_check/texts.h"

namespace pdf_check {

namespace {

constexpr double kMaxPageUnits = 14400;
constexpr double kMmPerInch = 25.4;
constexpr double kUnitsPerInch = 72;

// The header may follow up to 1024 bytes of anything, as readers allow.
constexpr std::size_t kHeaderWindow = 1024;

std::string unreadable(int error)
{
    return error == EACCES || error == EPERM ? texts::noPermission : texts::unreadable;
}

// What the file is before qpdf sees it: a readable, non-empty regular file
// with a PDF header, open in fd, or the sentence that says why not. Opened
// once and without waiting, so that a pipe or a file swapped for one under
// the same name never blocks the check.
std::string open(const std::filesystem::path &file, int *fd)
{
    *fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (*fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? texts::notFound : unreadable(errno);
    struct stat info {};
    char head[kHeaderWindow];
    ssize_t got = -1;
    std::string refusal;
    if (::fstat(*fd, &info) != 0)
        refusal = unreadable(errno);
    else if (S_ISDIR(info.st_mode))
        refusal = texts::isDirectory;
    else if (!S_ISREG(info.st_mode))
        refusal = texts::notRegular;
    else if ((got = ::pread(*fd, head, sizeof head, 0)) < 0)
        refusal = unreadable(errno);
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
// left corner of the MediaBox.
struct Displayed {
    UnitRect media;
    int rotate = 0;
    double mmPerUnit = kMmPerInch / kUnitsPerInch;

    RectMm operator()(const UnitRect &r) const
    {
        const double w = media.width(), h = media.height();
        auto point = [&](double x, double y) {
            const double u = x - media.left, v = y - media.bottom;
            switch (rotate) {
            case 90:
                return std::pair { v, w - u };
            case 180:
                return std::pair { w - u, h - v };
            case 270:
                return std::pair { h - v, u };
            default:
                return std::pair { u, v };
            }
        };
        const auto [x1, y1] = point(r.left, r.bottom);
        const auto [x2, y2] = point(r.right, r.top);
        return { std::min(x1, x2) * mmPerUnit, std::min(y1, y2) * mmPerUnit, std::max(x1, x2) * mmPerUnit,
                 std::max(y1, y2) * mmPerUnit };
    }
};

int readRotate(QPDFObjectHandle page, std::vector<std::string> &notes)
{
    bool inherited = false;
    QPDFObjectHandle value = lookUp(page, "/Rotate", &inherited);
    if (!value.isNumber())
        return 0;
    const double degrees = value.getNumericValue();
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
    const Displayed displayed { media.rect, boxes.rotate, boxes.userUnit * kMmPerInch / kUnitsPerInch };
    boxes.media = displayed(media.rect);

    // Missing or broken boxes fall back as the PDF standard says: the
    // CropBox to the MediaBox, the BleedBox and the TrimBox to the CropBox.
    auto take = [&](const char *key, const char *name, BoxSource &source, RectMm &rect, const RectMm &fallback) {
        const FoundBox box = readBox(page, key);
        noteBox(box, name, boxes.notes);
        source = box.state == Rect::Ok         ? box.source
            : box.source == BoxSource::Missing ? BoxSource::Missing
                                               : BoxSource::Invalid;
        rect = box.state == Rect::Ok ? displayed(box.rect) : fallback;
    };
    take("/CropBox", "CropBox", boxes.cropSource, boxes.crop, boxes.media);
    take("/BleedBox", "BleedBox", boxes.bleedSource, boxes.bleed, boxes.crop);
    take("/TrimBox", "TrimBox", boxes.trimSource, boxes.trim, boxes.crop);
    return nullptr;
}

// The boxes of every page in order, walking the page tree depth first and
// reading each page as it is found. qpdf's own walk takes twice as long,
// repairing what the boxes do not need. A node with /Kids is an inner node
// whatever its /Type; a node that lists one of its ancestors is a loop; a
// tree that names more nodes than a file can hold pages (a page listed many
// times over) is damage.
constexpr std::size_t kMaxNodes = 1 << 20;

std::string readPages(QPDF &pdf, std::vector<PageBoxes> &pages)
{
    struct Step {
        QPDFObjectHandle node;
        int next; // the next kid to visit
    };
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    if (!root.isDictionary())
        return texts::noPages;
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
            continue;
        if (++visited > kMaxNodes)
            return texts::damaged;
        if (!kid.getKey("/Kids").isArray()) {
            PageBoxes boxes;
            if (const char *refusal = readPage(kid, boxes))
                return texts::fill(refusal, { std::to_string(pages.size() + 1) });
            pages.push_back(std::move(boxes));
            continue;
        }
        const QPDFObjGen id = kid.getObjGen();
        if (id.isIndirect() && !ancestors.insert(id).second)
            return texts::pageTreeLoop;
        path.push_back({ kid, 0 });
    }
    return pages.empty() ? texts::noPages : std::string();
}

} // namespace

bool readStructure(const std::filesystem::path &file, FileStructure *structure, std::string *refusal)
{
    *structure = {};
    int fd = -1;
    *refusal = open(file, &fd);
    if (!refusal->empty())
        return false;
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.setAttemptRecovery(true);
    try {
        pdf.processInputSource(fileSource(fd, file.string()));
    } catch (const QPDFExc &e) {
        *refusal = e.getErrorCode() == qpdf_e_password ? texts::userPassword : texts::damaged;
        return false;
    } catch (const std::exception &) {
        *refusal = texts::damaged;
        return false;
    }

    try {
        *refusal = readPages(pdf, structure->pages);
        if (pdf.isEncrypted()) {
            structure->notes.push_back(texts::ownerPassword);
            structure->printAllowed = pdf.allowPrintHighRes() || pdf.allowPrintLowRes();
        }
    } catch (const std::exception &) {
        *refusal = texts::damaged;
    }
    if (!refusal->empty()) {
        *structure = {};
        return false;
    }
    if (pdf.anyWarnings())
        structure->notes.insert(structure->notes.begin(), texts::repaired);
    return true;
}

} // namespace pdf_check
