// The content of each page read with qpdf's content-stream parser: a
// graphics- and text-state tracker places every text-showing operator by its
// font's widths and extent, every image by the current transformation, and
// notes each use of RGB and each font without its program. It follows form
// XObjects, the appearances of printed annotations and, for colour only,
// tiling patterns; optional content that is off when printed is skipped, as
// the printed render skips it. Each page has a budget of objects, decoded
// bytes and time, polled with the cancel.

#include "pdf_check/content.h"

#include <pthread.h>

#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_QPDFTokenizer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFMatrix.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>

#include "pdf_check/annotation_flags.h"
#include "pdf_check/font_metrics.h"
#include "pdf_check/optional_content.h"
#include "pdf_check/texts.h"

namespace pdf_check {

namespace {

// An inch is 72 points and 25.4 mm, so a width of 595 points comes to about 209.9 mm.
constexpr double kMmPerPoint = 25.4 / 72;

// Damaged files put other types where a number belongs; those, and a missing entry read as null,
// give the fallback instead of an exception.
double number(QPDFObjectHandle o, double fallback = 0)
{
    return o.isNumber() ? o.getNumericValue() : fallback;
}

// The name keeps its leading slash, which is why the comparisons below are with "/OC" or "/Image".
// Anything that is not a name gives an empty string, which matches none of them.
std::string nameOf(QPDFObjectHandle o)
{
    return o.isName() ? o.getName() : std::string();
}

// p' = p × M, as PDF writes it: then(a, b) applies a first.
QPDFMatrix then(const QPDFMatrix &a, QPDFMatrix b)
{
    // qpdf's concat applies its argument before the matrix it is called on, hence the swapped
    // roles. A scale by 2 followed by a shift of 10 takes x = 3 to 16; the other order would give
    // 26.
    b.concat(a);
    return b;
}

// A missing or malformed array gives the identity, which is also what PDF prescribes for a form
// without /Matrix.
QPDFMatrix matrixOf(QPDFObjectHandle array)
{
    if (!array.isArray() || array.getArrayNItems() != 6)
        return {};
    double v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = number(array.getArrayItem(i));
    return { v[0], v[1], v[2], v[3], v[4], v[5] };
}

// The operands sit at the end of the list, so the last six are taken and surplus ones before them
// are ignored.
QPDFMatrix matrixOf(const std::vector<QPDFObjectHandle> &operands)
{
    if (operands.size() < 6)
        return {};
    const std::size_t s = operands.size() - 6;
    return { number(operands[s]),     number(operands[s + 1]), number(operands[s + 2]),
             number(operands[s + 3]), number(operands[s + 4]), number(operands[s + 5]) };
}

// PDF lets a rectangle name either pair of opposite corners, so they are sorted: [100 200 0 0]
// becomes 0, 0, 100, 200. On false, r may be partly written and must not be read.
bool rectOf(QPDFObjectHandle array, double r[4])
{
    if (!array.isArray() || array.getArrayNItems() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!array.getArrayItem(i).isNumber())
            return false;
        r[i] = array.getArrayItem(i).getNumericValue();
    }
    if (r[0] > r[2])
        std::swap(r[0], r[2]);
    if (r[1] > r[3])
        std::swap(r[1], r[3]);
    return true;
}

// From the page's default user space to millimetres on the page as shown,
// as the structure reader found it.
struct PageGeometry {
    QPDFMatrix toMm;
    // The length of the transformed unit vector along x. On a page turned by 90 degrees a is 0 and
    // b holds the scale, so neither of them alone would do.
    double mmPerUnit = kMmPerPoint; // lengths, whatever the turn

    explicit PageGeometry(const PageBoxes &boxes)
        : toMm(boxes.toMm.a, boxes.toMm.b, boxes.toMm.c, boxes.toMm.d, boxes.toMm.e, boxes.toMm.f),
          mmPerUnit(std::hypot(boxes.toMm.a, boxes.toMm.b))
    {
    }

    // The displayed bounds of a rectangle of a space that m maps to user space.
    RectMm box(const QPDFMatrix &m, double x0, double y0, double x1, double y1) const
    {
        // The result is the upright box around the four transformed corners, so slanted text or a
        // rotated image gets a box larger than itself.
        const QPDFObjectHandle::Rectangle r = then(m, toMm).transformRectangle({ x0, y0, x1, y1 });
        return { r.llx, r.lly, r.urx, r.ury };
    }
};

// Why a page's reading ends: the caller's cancel, or the page beyond its
// budget. Not a std::exception, so that no guard against damage takes it.
struct Stop {
    // False means the budget ran out. readPages turns the two cases into different sentences.
    bool cancelled = false;
};

// The work one page may cost, nested forms and patterns included: real
// pages hold a few million objects and tens of megabytes of content; a
// file that inflates a kilobyte to gigabytes or draws forms of forms ten
// times over reaches a limit long before memory or patience runs out.
constexpr std::size_t kMaxObjectsPerPage = 20'000'000;
// Entering a form or a pattern costs as much as this many objects: qpdf
// reads each stream anew, and a form of forms is mostly that cost.
constexpr std::size_t kObjectsPerStream = 500;
// Compared with the running total of one measure() call, so the parts of a /Contents array count
// together, as qpdf parses them as one. The page limit below adds up the page's content, forms and
// patterns.
constexpr std::size_t kMaxStreamBytes = std::size_t(128) << 20;
constexpr std::size_t kMaxPageBytes = std::size_t(1) << 30;
constexpr std::size_t kPollObjects = 4096;
constexpr std::size_t kPollBytes = std::size_t(1) << 20;
// Operators read at most a few operands; what piles up beyond is dropped.
constexpr std::size_t kMaxOperands = 4096;

// One budget serves one page. The walker charges objects to it and Measure charges bytes; going
// over a limit throws Stop through qpdf's parser up to readPages.
class Budget {
public:
    using Clock = std::chrono::steady_clock;

    // The deadline is fixed here and covers the whole page, annotations included. A timeout of
    // zero or less counts as one second, so a page is not refused before it starts.
    Budget(const std::atomic<bool> *cancel, int timeoutSeconds, int formDepth)
        : m_cancel(cancel), m_deadline(Clock::now() + std::chrono::seconds(std::max(timeoutSeconds, 1))),
          m_formDepth(formDepth)
    {
    }

    // How deep forms are followed, as the reading's stack allows.
    int formDepth() const { return m_formDepth; }

    // Polls when the count passes a multiple of kPollObjects. The quotients are compared because a
    // cost may jump over the multiple: from 4000 a stream's 500 leads to 4500, and 4000 / 4096 = 0
    // differs from 4500 / 4096 = 1.
    void object(std::size_t cost = 1)
    {
        const std::size_t before = m_objects;
        m_objects += cost;
        if (m_objects > kMaxObjectsPerPage)
            throw Stop {};
        if (m_objects / kPollObjects != before / kPollObjects)
            poll();
    }
    // length is the new piece, streamBytes the caller's total for the content being measured, that
    // piece included. Polling here matters because decoding a large stream produces no objects
    // that would trigger object()'s poll.
    void decoded(std::size_t length, std::size_t streamBytes)
    {
        m_bytes += length;
        if (streamBytes > kMaxStreamBytes || m_bytes > kMaxPageBytes)
            throw Stop {};
        if ((m_sincePoll += length) >= kPollBytes) {
            m_sincePoll = 0;
            poll();
        }
    }
    // The cancel is looked at first, so a page that is both cancelled and late is reported as
    // cancelled, not as too complex.
    void poll() const
    {
        if (m_cancel && m_cancel->load())
            throw Stop { true };
        if (Clock::now() > m_deadline)
            throw Stop {};
    }

private:
    const std::atomic<bool> *m_cancel;
    Clock::time_point m_deadline;
    int m_formDepth;
    std::size_t m_objects = 0;
    std::size_t m_bytes = 0;
    std::size_t m_sincePoll = 0;
};

// Counts the decoded bytes of what qpdf will parse as one against the
// budget, handing them on to next.
class Measure : public Pipeline {
public:
    // The counter belongs to the caller and outlives this object: measure() builds a new Measure
    // for each stream but passes the same counter.
    Measure(Budget &budget, std::size_t &bytes, Pipeline *next)
        : Pipeline("content budget", next), m_budget(budget), m_bytes(bytes)
    {
    }
    // The piece is charged before it is handed on, so one that breaks the limit never reaches the
    // tokenizer.
    void write(unsigned char const *data, size_t length) override
    {
        m_bytes += length;
        m_budget.decoded(length, m_bytes);
        getNext()->write(data, length);
    }
    // Passed on so that the tokenizer behind learns that its stream has ended.
    void finish() override { getNext()->finish(); }

private:
    Budget &m_budget;
    std::size_t &m_bytes;
};

// What qpdf's parser holds at once: the items of the arrays and
// dictionaries open together. A few kilobytes inflate to an array of
// millions of numbers, a few hundred bytes of memory each once parsed.
constexpr std::size_t kMaxOpenItems = 100'000;

// Looks at the tokens without writing them on; the count is its whole purpose. In [1 2 [3 4] 5] it
// rises to 5, since the inner bracket's close does not reset it, and returns to 0 at the outer
// one. Tokens outside brackets are not counted.
class OpenItems : public QPDFObjectHandle::TokenFilter {
public:
    void handleToken(const QPDFTokenizer::Token &token) override
    {
        switch (token.getType()) {
        case QPDFTokenizer::tt_array_open:
        case QPDFTokenizer::tt_dict_open:
            ++m_depth;
            break;
        case QPDFTokenizer::tt_array_close:
        case QPDFTokenizer::tt_dict_close:
            // Damaged content may close more than it opened. Without the test for a positive depth
            // the unsigned counter would wrap round, and all that follows would count as nested.
            if (m_depth > 0 && --m_depth == 0)
                m_items = 0;
            break;
        case QPDFTokenizer::tt_space:
        case QPDFTokenizer::tt_comment:
            break;
        default:
            // A dictionary's keys and its values are counted alike. The limit itself still passes;
            // one item more throws.
            if (m_depth > 0 && ++m_items > kMaxOpenItems)
                throw Stop {};
        }
    }

private:
    std::size_t m_depth = 0;
    std::size_t m_items = 0;
};

// Shared by all pages of one reading, so a font used on a hundred pages is measured once if it is
// an indirect object.
class FontCache {
public:
    std::shared_ptr<const FontMetrics> get(QPDFObjectHandle font)
    {
        // Direct objects have no number of their own to tell them apart. Cached by it, two
        // different direct fonts would share one entry, so such a font is built anew at each
        // request.
        if (!font.isIndirect())
            return std::make_shared<FontMetrics>(font);
        // The slot is null on the first request. If building the metrics throws, it stays null and
        // the next request tries again.
        auto &slot = m_fonts[font.getObjGen()];
        if (!slot)
            slot = std::make_shared<FontMetrics>(font);
        return slot;
    }

private:
    std::map<QPDFObjGen, std::shared_ptr<const FontMetrics>> m_fonts;
};

// What q saves and Q restores. The text matrices are not here: in PDF they belong to the text
// object, while font, spacing and leading belong to the graphics state and outlast BT and ET.
struct GraphicsState {
    QPDFMatrix ctm;
    std::shared_ptr<const FontMetrics> font;
    double fontSize = 0;
    double charSpacing = 0;
    double wordSpacing = 0;
    double hScale = 1;
    double leading = 0;
    double rise = 0;
    // Set when the current fill or stroke space is a pattern space. scn and SCN follow a name
    // operand as a pattern only then.
    bool fillPattern = false;
    bool strokePattern = false;
};

// One text-showing operator: its extent along the line in text space.
struct Run {
    // The pen includes character and word spacing; the bounds below cover the glyphs' advances
    // alone. All three are already scaled by font size and horizontal scale.
    double x = 0; // the pen, from the operator's start
    // An empty interval, inverted so that the first glyph sets both ends. Both are tracked because
    // a TJ shift can move the pen backwards.
    double minX = 1e300, maxX = -1e300;
    bool hasGlyph = false;
    std::string text;
};

class Walker : public QPDFObjectHandle::ParserCallbacks {
public:
    Walker(const PageGeometry &geometry, const OptionalContent &oc, FontCache &fonts, Budget &budget,
           PageContent *out)
        : m_geometry(geometry), m_oc(oc), m_fonts(fonts), m_budget(budget), m_out(out)
    {
    }

    void walkPage(QPDFObjectHandle pageObject)
    {
        QPDFPageObjectHelper page(pageObject);
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        groupColour(pageObject.getKey("/Group"), resources);
        walk(pageObject.getKey("/Contents"), resources, QPDFMatrix(), true);
        walkAnnotations(pageObject);
    }

    // For an inline image qpdf delivers the dictionary's entries as plain objects, then the
    // operator ID, then the data and EI. At ID the operands are therefore the keys and values
    // since BI.
    void handleObject(QPDFObjectHandle object) override
    {
        m_budget.object();
        if (object.isOperator()) {
            operate(object.getOperatorValue());
            m_operands.clear();
        } else {
            // Drops the older half at once, not one by one, which would shift the whole list at
            // each further object. The newest operands stay, and those are what operators read.
            if (m_operands.size() >= kMaxOperands)
                m_operands.erase(m_operands.begin(), m_operands.begin() + kMaxOperands / 2);
            m_operands.push_back(object);
        }
    }
    void handleEOF() override {}

private:
    // What walk() sets aside for a nested stream. The hidden count is kept here but not reset, so
    // a form drawn inside hidden content is hidden too; restoring it afterwards means a form that
    // leaves a marked sequence open cannot hide the rest of its caller.
    struct Saved {
        std::vector<QPDFObjectHandle> operands;
        GraphicsState gs;
        std::vector<GraphicsState> stack;
        QPDFMatrix tm, tlm;
        QPDFObjectHandle resources;
        std::vector<bool> marked;
        int hidden;
        bool geometry;
    };

    bool visible() const { return m_hidden == 0; }

    // What depends on the page's content is not judged; the first reason
    // is kept.
    void incomplete(std::string reason)
    {
        if (m_out->incomplete.empty())
            m_out->incomplete = std::move(reason);
    }

    // One entry per wording, as the same font turns up in the resources of many forms.
    void note(std::string text)
    {
        auto &notes = m_out->notes;
        if (std::find(notes.begin(), notes.end(), text) == notes.end())
            notes.push_back(std::move(text));
    }

    // The decoded bytes of the streams, counted before qpdf holds them in
    // memory, all of them at once; false when one cannot be decoded.
    bool measure(QPDFObjectHandle contents)
    {
        bool whole = true;
        const std::vector<QPDFObjectHandle> streams = contents.isArray() ? contents.getArrayAsVector()
                                                                         : std::vector { contents };
        // Counted across all parts of a /Contents array, not anew for each.
        std::size_t bytes = 0;
        for (QPDFObjectHandle stream : streams) {
            if (!stream.isStream())
                continue;
            OpenItems items;
            Pl_QPDFTokenizer tokens("content items", &items);
            Measure measured(m_budget, bytes, &tokens);
            // The decoding stands left of the && on purpose: after one stream has failed, the rest
            // must still be charged to the budget, because the parser will read them all the same.
            whole = stream.pipeStreamData(&measured, 0, qpdf_dl_generalized, true) && whole;
        }
        return whole;
    }

    // Reads one content stream, or an array of them, with its own resources and base matrix. With
    // a form depth of 2, the page is level 0, two nested forms are read and a third is skipped,
    // which marks the page incomplete. Without geometry, fonts and colours are collected but no
    // text or images are placed.
    void walk(QPDFObjectHandle contents, QPDFObjectHandle resources, const QPDFMatrix &ctm, bool geometry)
    {
        if (contents.isNull())
            return;
        // The page's own content is the first level.
        if (m_depth > m_budget.formDepth()) {
            incomplete(texts::fill(texts::formsTooDeep, { std::to_string(m_budget.formDepth()) }));
            return;
        }
        Saved saved { std::move(m_operands), m_gs,     std::move(m_stack), m_tm, m_tlm, m_resources,
                      std::move(m_marked),   m_hidden, m_withGeometry };
        // Moved-from vectors have no guaranteed content, so they are cleared. An empty m_marked
        // and m_stack also keep a stray EMC or Q inside a form from closing what its caller
        // opened.
        m_operands.clear();
        m_stack.clear();
        m_marked.clear();
        m_gs = GraphicsState {};
        m_gs.ctm = ctm;
        m_resources = resources;
        // A form drawn inside a tiling pattern asks for geometry, yet must not get it: the pattern
        // around it has no place on the page.
        m_withGeometry = geometry && saved.geometry;
        noteFonts(resources);
        m_budget.object(kObjectsPerStream);
        ++m_depth;
        try {
            // Must precede the parse, which holds the decoded content and its objects in memory;
            // here an excessive stream ends in Stop while it is still being counted. A stream that
            // fails to decode marks the page but is parsed anyway, for what can be had.
            if (!measure(contents))
                incomplete(texts::contentDamaged);
            QPDFObjectHandle::parseContentStream(contents, this);
        } catch (const std::bad_alloc &) {
            // bad_alloc derives from std::exception, so without this clause a lack of memory would
            // pass for a damaged stream.
            throw;
        } catch (const std::exception &) {
            // A damaged stream: what came before the damage stands.
            incomplete(texts::contentDamaged);
        }
        --m_depth;
        m_operands = std::move(saved.operands);
        m_gs = saved.gs;
        m_stack = std::move(saved.stack);
        m_tm = saved.tm;
        m_tlm = saved.tlm;
        m_resources = saved.resources;
        m_marked = std::move(saved.marked);
        m_hidden = saved.hidden;
        m_withGeometry = saved.geometry;
    }

    void walkAnnotations(QPDFObjectHandle page)
    {
        QPDFObjectHandle annots = page.getKey("/Annots");
        if (!annots.isArray())
            return;
        for (int i = 0; i < annots.getArrayNItems(); ++i) {
            QPDFObjectHandle annot = annots.getArrayItem(i);
            if (!annot.isDictionary())
                continue;
            const int flags = int(number(annot.getKey("/F")));
            if (!(flags & annotation::Print) || (flags & annotation::Hidden)
                || !m_oc.isVisible(annot.getKey("/OC")))
                continue;
            QPDFObjectHandle appearance = annot.getKey("/AP").getKey("/N");
            if (appearance.isDictionary() && !appearance.isStream())
                appearance = appearance.getKey(nameOf(annot.getKey("/AS")));
            double rect[4], bbox[4];
            if (!appearance.isStream() || !rectOf(annot.getKey("/Rect"), rect)
                || !rectOf(appearance.getDict().getKey("/BBox"), bbox))
                continue;
            // The appearance's box, through its matrix, is fitted onto /Rect.
            const QPDFMatrix m = matrixOf(appearance.getDict().getKey("/Matrix"));
            RectMm shown { 1e300, 1e300, -1e300, -1e300 };
            const double corners[4][2]
                = { { bbox[0], bbox[1] }, { bbox[2], bbox[1] }, { bbox[0], bbox[3] }, { bbox[2], bbox[3] } };
            for (const auto &p : corners) {
                double x, y;
                m.transform(p[0], p[1], x, y);
                shown = { std::min(shown.left, x), std::min(shown.bottom, y), std::max(shown.right, x),
                          std::max(shown.top, y) };
            }
            if (shown.width() <= 0 || shown.height() <= 0)
                continue;
            const double sx = (rect[2] - rect[0]) / shown.width(), sy = (rect[3] - rect[1]) / shown.height();
            const QPDFMatrix fit(sx, 0, 0, sy, rect[0] - shown.left * sx, rect[1] - shown.bottom * sy);
            form(appearance, fit);
        }
    }

    // Every font of a resource dictionary that is entered, used or not:
    // the ones whose program is missing.
    void noteFonts(QPDFObjectHandle resources)
    {
        QPDFObjectHandle fonts = resources.isDictionary() ? resources.getKey("/Font")
                                                          : QPDFObjectHandle::newNull();
        if (!fonts.isDictionary())
            return;
        for (const std::string &key : fonts.getKeys()) {
            QPDFObjectHandle font = fonts.getKey(key);
            if (!font.isDictionary())
                continue;
            auto metrics = m_fonts.get(font);
            // A font that gives no name is reported by its resource key without the slash, "/F1"
            // as "F1".
            const std::string name = metrics->name().empty() ? key.substr(1) : metrics->name();
            // With damage recorded, a font that can still be measured gets the milder note about
            // its text; one that cannot gets the note of a damaged font.
            if (!metrics->damage().empty())
                note(texts::fill(metrics->isMeasurable() ? texts::fontWithoutUnicode : texts::fontDamaged,
                                 { name, metrics->damage() }));
            if (!metrics->isEmbedded()
                && std::find(m_out->fontsNotEmbedded.begin(), m_out->fontsNotEmbedded.end(), name)
                    == m_out->fontsNotEmbedded.end())
                m_out->fontsNotEmbedded.push_back(name);
        }
    }

    // Looks in the resources of the stream being walked. Whatever is missing comes back as null,
    // so callers test for the type they need and nothing more.
    QPDFObjectHandle resource(const char *category, const std::string &name)
    {
        if (!m_resources.isDictionary())
            return QPDFObjectHandle::newNull();
        QPDFObjectHandle dict = m_resources.getKey(category);
        return dict.isDictionary() ? dict.getKey(name) : QPDFObjectHandle::newNull();
    }

    // DeviceRGB, CalRGB, an ICC profile of three components, or an indexed
    // or pattern space on one of them.
    bool isRgb(QPDFObjectHandle space, int depth = 0)
    {
        if (depth > 4)
            return false;
        if (space.isName()) {
            const std::string n = space.getName();
            if (n == "/DeviceRGB" || n == "/RGB")
                return true;
            if (n == "/DeviceCMYK" || n == "/DeviceGray" || n == "/CMYK" || n == "/G" || n == "/Pattern")
                return false;
            return isRgb(resource("/ColorSpace", n), depth + 1);
        }
        if (!space.isArray() || space.getArrayNItems() == 0)
            return false;
        const std::string family = nameOf(space.getArrayItem(0));
        if (family == "/CalRGB")
            return true;
        if (family == "/ICCBased") {
            QPDFObjectHandle profile = space.getArrayItem(1);
            return profile.isStream() && number(profile.getDict().getKey("/N")) == 3;
        }
        if (family == "/Indexed" || family == "/I" || (family == "/Pattern" && space.getArrayNItems() > 1))
            return isRgb(space.getArrayItem(1), depth + 1);
        return false;
    }

    // The colorants of a Separation or DeviceN space, or of an indexed or
    // pattern space on one, that are no process ink.
    void noteSpots(QPDFObjectHandle space, int depth = 0)
    {
        if (depth > 4 || !visible())
            return;
        if (space.isName()) {
            const std::string n = space.getName();
            if (n.starts_with("/Device") || n == "/RGB" || n == "/CMYK" || n == "/G" || n == "/Pattern")
                return;
            noteSpots(resource("/ColorSpace", n), depth + 1);
            return;
        }
        if (!space.isArray() || space.getArrayNItems() < 2)
            return;
        const std::string family = nameOf(space.getArrayItem(0));
        if (family == "/Indexed" || family == "/I" || family == "/Pattern") {
            noteSpots(space.getArrayItem(1), depth + 1);
            return;
        }
        std::vector<QPDFObjectHandle> names;
        if (family == "/Separation")
            names.push_back(space.getArrayItem(1));
        else if (family == "/DeviceN" && space.getArrayItem(1).isArray())
            names = space.getArrayItem(1).getArrayAsVector();
        for (QPDFObjectHandle name : names) {
            if (!name.isName())
                continue;
            const std::string n = name.getName().substr(1);
            if (n == "Cyan" || n == "Magenta" || n == "Yellow" || n == "Black" || n == "All" || n == "None")
                continue;
            auto &spots = m_out->spotColours;
            if (std::find(spots.begin(), spots.end(), n) == spots.end() && spots.size() < 100)
                spots.push_back(n);
        }
    }

    void noteRgb(ObjectKind object, std::optional<RectMm> where = std::nullopt)
    {
        if (!visible())
            return;
        const RgbUse use { object, where };
        auto &uses = m_out->rgbUses;
        if (std::find(uses.begin(), uses.end(), use) == uses.end())
            uses.push_back(use);
    }

    // The place of the image just drawn, where it was measured.
    std::optional<RectMm> lastImage(std::size_t before) const
    {
        if (m_out->images.size() > before)
            return m_out->images.back().box;
        return std::nullopt;
    }

    void groupColour(QPDFObjectHandle group, QPDFObjectHandle resources)
    {
        if (!group.isDictionary() || nameOf(group.getKey("/S")) != "/Transparency")
            return;
        QPDFObjectHandle previous = m_resources;
        m_resources = resources;
        const bool rgb = isRgb(group.getKey("/CS"));
        m_resources = previous;
        if (rgb)
            noteRgb(ObjectKind::TransparencyGroup);
    }

    bool isPatternSpace(QPDFObjectHandle space, int depth = 0)
    {
        if (depth > 4)
            return false;
        if (space.isName()) {
            if (space.getName() == "/Pattern")
                return true;
            return isPatternSpace(resource("/ColorSpace", space.getName()), depth + 1);
        }
        return space.isArray() && space.getArrayNItems() > 0 && nameOf(space.getArrayItem(0)) == "/Pattern";
    }

    void operate(const std::string &op)
    {
        auto &o = m_operands;
        const std::size_t n = o.size();
        GraphicsState &gs = m_gs;
        // clang-format off
        if (op == "q")       { m_stack.push_back(gs); }
        else if (op == "Q")  { if (!m_stack.empty()) { m_gs = m_stack.back(); m_stack.pop_back(); } }
        else if (op == "cm") { if (n >= 6) gs.ctm = then(matrixOf(o), gs.ctm); }
        else if (op == "BT") { m_tm = m_tlm = QPDFMatrix(); }
        else if (op == "Tf") { if (n >= 2) { gs.font = fontNamed(nameOf(o[n - 2])); gs.fontSize = number(o[n - 1]); } }
        else if (op == "Tc") { if (n >= 1) gs.charSpacing = number(o[n - 1]); }
        else if (op == "Tw") { if (n >= 1) gs.wordSpacing = number(o[n - 1]); }
        else if (op == "Tz") { if (n >= 1) gs.hScale = number(o[n - 1], 100) / 100; }
        else if (op == "TL") { if (n >= 1) gs.leading = number(o[n - 1]); }
        else if (op == "Ts") { if (n >= 1) gs.rise = number(o[n - 1]); }
        else if (op == "Td") { if (n >= 2) moveText(number(o[n - 2]), number(o[n - 1])); }
        else if (op == "TD") { if (n >= 2) { gs.leading = -number(o[n - 1]); moveText(number(o[n - 2]), number(o[n - 1])); } }
        else if (op == "Tm") { if (n >= 6) m_tm = m_tlm = matrixOf(o); }
        else if (op == "T*") { moveText(0, -gs.leading); }
        else if (op == "Tj") { if (n >= 1) showRun({ o[n - 1] }); }
        else if (op == "'")  { moveText(0, -gs.leading); if (n >= 1) showRun({ o[n - 1] }); }
        else if (op == "\"") { if (n >= 3) { gs.wordSpacing = number(o[n - 3]); gs.charSpacing = number(o[n - 2]); moveText(0, -gs.leading); showRun({ o[n - 1] }); } }
        else if (op == "TJ") { if (n >= 1 && o[n - 1].isArray()) showRun(o[n - 1].getArrayAsVector()); }
        else if (op == "Do") { if (n >= 1) xobject(nameOf(o[n - 1])); }
        else if (op == "ID") { inlineImage(); }
        else if (op == "rg") { noteRgb(ObjectKind::Fill); gs.fillPattern = false; }
        else if (op == "RG") { noteRgb(ObjectKind::Stroke); gs.strokePattern = false; }
        else if (op == "g" || op == "k") { gs.fillPattern = false; }
        else if (op == "G" || op == "K") { gs.strokePattern = false; }
        else if (op == "cs") { if (n >= 1) colourSpace(o[n - 1], true); }
        else if (op == "CS") { if (n >= 1) colourSpace(o[n - 1], false); }
        else if (op == "scn") { if (n >= 1 && gs.fillPattern && o[n - 1].isName()) pattern(o[n - 1].getName()); }
        else if (op == "SCN") { if (n >= 1 && gs.strokePattern && o[n - 1].isName()) pattern(o[n - 1].getName()); }
        else if (op == "sh") { if (n >= 1) shading(nameOf(o[n - 1])); }
        else if (op == "BMC") { m_marked.push_back(false); }
        else if (op == "BDC") { markedContent(); }
        else if (op == "EMC") { if (!m_marked.empty()) { m_hidden -= m_marked.back(); m_marked.pop_back(); } }
        // clang-format on
    }

    // An unknown name gives a null font rather than keeping the previous one; showRun then passes
    // over the text.
    std::shared_ptr<const FontMetrics> fontNamed(const std::string &name)
    {
        QPDFObjectHandle font = resource("/Font", name);
        return font.isDictionary() ? m_fonts.get(font) : nullptr;
    }

    // Moves from the start of the current line, not from the pen. After a line begun at x = 10, T*
    // with a leading of 12 starts the next at x = 10, 12 units lower, however long the text was.
    void moveText(double tx, double ty)
    {
        m_tlm = then(QPDFMatrix(1, 0, 0, 1, tx, ty), m_tlm);
        m_tm = m_tlm;
    }

    void showRun(std::vector<QPDFObjectHandle> parts)
    {
        const GraphicsState &gs = m_gs;
        if (!gs.font)
            return;
        const FontMetrics &font = *gs.font;
        if (!font.isMeasurable()) {
            // An unmeasurable font matters only where its text would have been placed; hidden text
            // or a pattern's does not make the page incomplete.
            if (visible() && m_withGeometry)
                incomplete(texts::fill(texts::fontUnmeasured, { font.name(), font.damage() }));
            return;
        }
        // A shift wider than a third of the font's space (a quarter of an em
        // without one) stands for a word space, as text extractors take it.
        const double wordGap = font.spaceAdvance() > 0 ? font.spaceAdvance() / 3 : 0.25;
        Run run;
        for (QPDFObjectHandle &part : parts) {
            if (part.isNumber()) {
                // TJ numbers are thousandths of an em, subtracted from the position: -300 moves
                // the pen on by 0.3 em, 3.6 units at size 12. With the default gap of 0.25 it also
                // adds a space to the text, unless the text is empty or already ends in one.
                const double shift = -part.getNumericValue() / 1000;
                if (shift > wordGap && !run.text.empty() && run.text.back() != ' ')
                    run.text += ' ';
                run.x += shift * gs.fontSize * gs.hScale;
                continue;
            }
            if (!part.isString())
                continue;
            const std::vector<FontMetrics::Code> codes = font.split(part.getStringValue());
            for (const FontMetrics::Code &code : codes) {
                const double w0 = font.advance(code);
                const double end = run.x + w0 * gs.fontSize * gs.hScale;
                // Both ends enter both bounds, since a negative font size or horizontal scale puts
                // the glyph's end before its start.
                run.minX = std::min({ run.minX, run.x, end });
                run.maxX = std::max({ run.maxX, run.x, end });
                run.hasGlyph = true;
                // PDF applies word spacing to the single-byte code 32 alone, not to a two-byte
                // code of the same value.
                const bool space = code.bytes == 1 && code.value == 32;
                // A space 0.5 em wide at size 10, with character spacing 1 and word spacing 2,
                // moves the pen by 5 + 1 + 2 = 8, or by 4 at a horizontal scale of 0.5.
                run.x += (w0 * gs.fontSize + gs.charSpacing + (space ? gs.wordSpacing : 0)) * gs.hScale;
            }
            run.text += font.text(codes);
        }
        // A tab or a line break inside a run is a gap between words to the
        // reader, not a control to show.
        std::replace_if(
            run.text.begin(), run.text.end(),
            [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }, ' ');
        if (run.hasGlyph && visible() && m_withGeometry) {
            // A negative font size turns ascent and descent over, hence the min and max where the
            // box is built.
            const double y0 = gs.rise + font.descent() * gs.fontSize;
            const double y1 = gs.rise + font.ascent() * gs.fontSize;
            const QPDFMatrix toUser = then(m_tm, gs.ctm);
            m_out->text.push_back({ m_geometry.box(toUser, run.minX, std::min(y0, y1), run.maxX, std::max(y0, y1)),
                                    std::move(run.text) });
        }
        // Done for hidden text too, or visible text following on the same line would be placed too
        // far back. The line's start in m_tlm stays as it is.
        m_tm = then(QPDFMatrix(1, 0, 0, 1, run.x, 0), m_tm);
    }

    void image(bool inlineImage, double width, double height, bool mask, int bits)
    {
        if (!visible() || !m_withGeometry)
            return;
        const QPDFMatrix &m = m_gs.ctm;
        const double inchesX = std::hypot(m.a, m.b) * m_geometry.mmPerUnit / 25.4;
        const double inchesY = std::hypot(m.c, m.d) * m_geometry.mmPerUnit / 25.4;
        ImageUse use;
        use.box = m_geometry.box(m, 0, 0, 1, 1);
        use.ppiX = inchesX > 0 ? width / inchesX : 0;
        use.ppiY = inchesY > 0 ? height / inchesY : 0;
        use.inlineImage = inlineImage;
        use.mask = mask;
        // A hostile file's figures stay in int range: the rules only compare them.
        use.pixelsWide = int(std::clamp(width, 0.0, 1e9));
        use.pixelsHigh = int(std::clamp(height, 0.0, 1e9));
        use.bits = mask ? 1 : bits;
        m_out->images.push_back(std::move(use));
    }

    void xobject(const std::string &name)
    {
        QPDFObjectHandle x = resource("/XObject", name);
        if (!x.isStream())
            return;
        QPDFObjectHandle dict = x.getDict();
        if (!m_oc.isVisible(dict.getKey("/OC")))
            return;
        const std::string subtype = nameOf(dict.getKey("/Subtype"));
        if (subtype == "/Image") {
            const bool mask = dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue();
            const std::size_t before = m_out->images.size();
            image(false, number(dict.getKey("/Width")), number(dict.getKey("/Height")), mask,
                  int(std::clamp(number(dict.getKey("/BitsPerComponent"), 8), 0.0, 16.0)));
            if (!mask && isRgb(dict.getKey("/ColorSpace")))
                noteRgb(ObjectKind::Image, lastImage(before));
            if (!mask)
                noteSpots(dict.getKey("/ColorSpace"));
        } else if (subtype == "/Form") {
            form(x, m_gs.ctm);
        }
    }

    void form(QPDFObjectHandle x, const QPDFMatrix &ctm)
    {
        const QPDFObjGen id = x.getObjGen();
        if (m_active.count(id))
            return;
        QPDFObjectHandle dict = x.getDict();
        if (!m_oc.isVisible(dict.getKey("/OC")))
            return;
        QPDFObjectHandle resources = dict.getKey("/Resources");
        if (!resources.isDictionary())
            resources = m_resources;
        if (visible())
            groupColour(dict.getKey("/Group"), resources);
        m_active.insert(id);
        walk(x, resources, then(matrixOf(dict.getKey("/Matrix")), ctm), true);
        m_active.erase(id);
    }

    void inlineImage()
    {
        double width = 0, height = 0;
        bool mask = false;
        double bits = 8;
        QPDFObjectHandle space = QPDFObjectHandle::newNull();
        for (std::size_t i = 0; i + 1 < m_operands.size(); i += 2) {
            const std::string key = nameOf(m_operands[i]);
            QPDFObjectHandle value = m_operands[i + 1];
            if (key == "/W" || key == "/Width")
                width = number(value);
            else if (key == "/H" || key == "/Height")
                height = number(value);
            else if (key == "/IM" || key == "/ImageMask")
                mask = value.isBool() && value.getBoolValue();
            else if (key == "/CS" || key == "/ColorSpace")
                space = value;
            else if (key == "/BPC" || key == "/BitsPerComponent")
                bits = number(value, 8);
        }
        const std::size_t before = m_out->images.size();
        image(true, width, height, mask, int(std::clamp(bits, 0.0, 16.0)));
        if (!mask && isRgb(space))
            noteRgb(ObjectKind::InlineImage, lastImage(before));
        if (!mask)
            noteSpots(space);
    }

    void colourSpace(QPDFObjectHandle space, bool fill)
    {
        (fill ? m_gs.fillPattern : m_gs.strokePattern) = isPatternSpace(space);
        if (isRgb(space))
            noteRgb(fill ? ObjectKind::Fill : ObjectKind::Stroke);
        noteSpots(space);
    }

    void shading(const std::string &name)
    {
        QPDFObjectHandle sh = resource("/Shading", name);
        QPDFObjectHandle dict = sh.isStream() ? sh.getDict() : sh;
        if (!dict.isDictionary())
            return;
        if (isRgb(dict.getKey("/ColorSpace")))
            noteRgb(ObjectKind::Shading);
        noteSpots(dict.getKey("/ColorSpace"));
    }

    void pattern(const std::string &name)
    {
        QPDFObjectHandle p = resource("/Pattern", name);
        QPDFObjectHandle dict = p.isStream() ? p.getDict() : p;
        if (!dict.isDictionary())
            return;
        if (number(dict.getKey("/PatternType")) == 2) {
            QPDFObjectHandle sh = dict.getKey("/Shading");
            QPDFObjectHandle shDict = sh.isStream() ? sh.getDict() : sh;
            if (shDict.isDictionary() && isRgb(shDict.getKey("/ColorSpace")))
                noteRgb(ObjectKind::Pattern);
            if (shDict.isDictionary())
                noteSpots(shDict.getKey("/ColorSpace"));
        } else if (p.isStream() && !m_active.count(p.getObjGen())) {
            // A tiling pattern's cells are placed in the pattern's own space,
            // not along the current transformation: only its colours and
            // fonts are taken.
            QPDFObjectHandle resources = dict.getKey("/Resources");
            m_active.insert(p.getObjGen());
            walk(p, resources.isDictionary() ? resources : m_resources, QPDFMatrix(), false);
            m_active.erase(p.getObjGen());
        }
    }

    void markedContent()
    {
        bool hides = false;
        if (m_operands.size() >= 2 && nameOf(m_operands[m_operands.size() - 2]) == "/OC") {
            QPDFObjectHandle props = m_operands.back();
            // A name refers to the resources' /Properties; an inline dictionary is used as it
            // stands.
            if (props.isName())
                props = resource("/Properties", props.getName());
            hides = !m_oc.isVisible(props);
        }
        // Recorded even when nothing is hidden, because each EMC takes one entry away. Being a
        // count, m_hidden copes with nesting: inside two hidden sequences it is 2, and the inner
        // EMC leaves 1, still hidden.
        m_marked.push_back(hides);
        m_hidden += hides;
    }

    const PageGeometry &m_geometry;
    const OptionalContent &m_oc;
    FontCache &m_fonts;
    Budget &m_budget;
    PageContent *m_out;

    std::vector<QPDFObjectHandle> m_operands;
    GraphicsState m_gs;
    std::vector<GraphicsState> m_stack;
    QPDFMatrix m_tm, m_tlm;
    QPDFObjectHandle m_resources;
    std::vector<bool> m_marked; // per open marked-content sequence: does it hide
    int m_hidden = 0;
    bool m_withGeometry = true;
    int m_depth = 0;
    std::set<QPDFObjGen> m_active; // forms and patterns being walked, against loops
};

} // namespace

namespace {

// Fills one entry per page. A cancel or a page beyond its budget ends the reading with a sentence
// and false, lack of memory leaves as an exception, and damage merely marks the page. pages,
// structure.pages and structure.pageObjects must share one index.
bool readPages(const FileStructure &structure, const ContentOptions &options, int formDepth,
               std::vector<PageContent> *pages, const std::atomic<bool> *cancel, std::string *sentence)
{
    std::optional<OptionalContent> oc;
    try {
        oc.emplace(*structure.pdf);
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &) {
        // Stands outside the try block, so an exception from this second attempt leaves readPages
        // and is carried over by runJob.
        oc.emplace(*structure.pdf, OptionalContent::Event::None);
    }
    FontCache fonts;
    for (std::size_t i = 0; i < pages->size(); ++i) {
        PageContent &page = (*pages)[i];
        try {
            Budget budget(cancel, options.pageTimeoutSeconds, formDepth);
            // Hears a cancel that came between two pages before any work on the next one begins.
            budget.poll();
            const PageGeometry geometry(structure.pages[i]);
            Walker walker(geometry, *oc, fonts, budget, &page);
            walker.walkPage(structure.pageObjects[i]);
            // Without this check the page would count as read, though memory ran short on the way.
            if (warnedOutOfMemory(*structure.pdf))
                throw std::bad_alloc();
        } catch (const Stop &stop) {
            *sentence = stop.cancelled ? std::string(texts::cancelled)
                                       : texts::fill(texts::pageTooComplex, { std::to_string(i + 1) });
            return false;
        } catch (const std::bad_alloc &) {
            throw;
        } catch (const std::exception &) {
            // This page alone is beyond reading; the others stand.
            if (page.incomplete.empty())
                page.incomplete = texts::contentDamaged;
        }
    }
    return true;
}

// Forms nest through the walker's recursion, a few kilobytes of stack a
// level (more under the sanitizers): the pages are read on a thread of their
// own with room for kMaxFormDepth of them. The stack is address space only
// until it is used; where the address space is short, a smaller one follows
// forms less deep.
struct Stack {
    std::size_t bytes;
    int formDepth;
};
// Tried in order. The second has a quarter of the stack for an eighth of the depth, so each level
// has twice the room there.
constexpr Stack kStacks[] = { { std::size_t(64) << 20, kMaxFormDepth },
                              { std::size_t(16) << 20, kMaxFormDepth / 8 } };

// Carries the arguments to the reading thread and its outcome back. It lives on readContent's
// stack, which holds because readContent joins the thread before it returns.
struct Job {
    const FileStructure &structure;
    const ContentOptions &options;
    std::vector<PageContent> *pages;
    const std::atomic<bool> *cancel;
    std::string *sentence;
    int formDepth = 0;
    bool read = false;
    std::exception_ptr threw;
};

void *runJob(void *argument)
{
    Job &job = *static_cast<Job *>(argument);
    // An exception that left a thread's start function would end the program, so it is stored and
    // thrown again in readContent's thread.
    try {
        job.read = readPages(job.structure, job.options, job.formDepth, job.pages, job.cancel, job.sentence);
    } catch (...) {
        job.threw = std::current_exception();
    }
    return nullptr;
}

} // namespace

bool readContent(const FileStructure &structure, const ContentOptions &options, std::vector<PageContent> *pages,
                 const std::atomic<bool> *cancel, std::string *sentence)
{
    pages->assign(structure.pageObjects.size(), PageContent {});
    // No document to read: each page keeps its empty content, and that counts as success.
    if (!structure.pdf)
        return true;
    Job job { structure, options, pages, cancel, sentence, 0, false, {} };
    pthread_t thread;
    bool started = false;
    for (const Stack &stack : kStacks) {
        pthread_attr_t attributes;
        // After a successful start the remaining stacks are skipped, which also keeps
        // job.formDepth unchanged while the thread uses it.
        if (started || pthread_attr_init(&attributes) != 0)
            continue;
        // Set before the thread is created, since the thread may read it at once.
        job.formDepth = stack.formDepth;
        started = pthread_attr_setstacksize(&attributes, stack.bytes) == 0
            && pthread_create(&thread, &attributes, runJob, &job) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (!started) {
        *sentence = texts::noReadingThread;
        return false;
    }
    pthread_join(thread, nullptr);
    // Looked at after the join, when the thread no longer writes to the job.
    if (job.threw)
        std::rethrow_exception(job.threw);
    return job.read;
}

} // namespace pdf_check
