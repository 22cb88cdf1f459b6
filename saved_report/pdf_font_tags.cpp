#include "saved_report/pdf_font_tags.h"

#include <QByteArray>
#include <QIODevice>
#include <algorithm>
#include <map>
#include <vector>

namespace saved_report {

namespace {

// The writer's classic cross-reference table: "xref", "0 N", then N entries
// of twenty bytes, offset first.
constexpr int xrefEntryLength = 20;

struct Table {
    qsizetype at = -1; // of "xref"
    std::vector<qsizetype> offsets; // per object; -1 when free
};

Table readTable(const QByteArray &pdf)
{
    Table table;
    const qsizetype start = pdf.lastIndexOf("startxref");
    if (start < 0)
        return table;
    bool ok = false;
    const qsizetype at = pdf.mid(start + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || at < 0 || at >= start || !pdf.mid(at).startsWith("xref"))
        return table;
    const qsizetype line = pdf.indexOf('\n', at + 4);
    const qsizetype end = line < 0 ? -1 : pdf.indexOf('\n', line + 1);
    const QList<QByteArray> head = pdf.mid(line + 1, end - line - 1).trimmed().split(' ');
    const int count = head.size() == 2 && head[0] == "0" ? head[1].toInt(&ok) : 0;
    if (!ok || count <= 0 || end + 1 + qsizetype(count) * xrefEntryLength > pdf.size())
        return table;
    for (int i = 0; i < count; ++i) {
        const QByteArray entry = pdf.mid(end + 1 + qsizetype(i) * xrefEntryLength, xrefEntryLength);
        const qsizetype offset = entry.left(10).toLongLong(&ok);
        table.offsets.push_back(ok && entry.at(17) == 'n' && offset < at ? offset : -1);
    }
    table.at = at;
    return table;
}

// The name after key within [from, to): its first and last byte.
std::pair<qsizetype, qsizetype> nameAfter(const QByteArray &pdf, const char *key, qsizetype from, qsizetype to)
{
    const qsizetype k = pdf.indexOf(key, from);
    if (k < 0 || k >= to)
        return { -1, -1 };
    qsizetype begin = pdf.indexOf('/', k + qsizetype(qstrlen(key)));
    if (begin < 0 || begin >= to)
        return { -1, -1 };
    qsizetype end = ++begin;
    while (end < to && !QByteArrayView(" \t\r\n/<>[]()%").contains(pdf.at(end)))
        ++end;
    return { begin, end };
}

} // namespace

bool tagSubsetFonts(const QByteArray &pdf, QIODevice &device)
{
    const Table table = readTable(pdf);
    if (table.at < 0)
        return false;

    // Each object's bytes up to its stream, if any: the dictionaries alone.
    std::vector<qsizetype> starts;
    for (qsizetype offset : table.offsets)
        if (offset >= 0)
            starts.push_back(offset);
    std::sort(starts.begin(), starts.end());
    std::vector<std::pair<qsizetype, qsizetype>> dictionaries;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : table.at;
        const qsizetype stream = pdf.indexOf("stream", starts[i]);
        dictionaries.push_back({ starts[i], stream >= 0 && stream < end ? stream : end });
    }

    // The writer tags each font's descriptor already: the fonts take the
    // same tag, as a reader looks for it in the font's own name.
    std::map<QByteArray, QByteArray> tagged;
    for (const auto &[from, to] : dictionaries) {
        if (pdf.indexOf("/FontDescriptor", from) >= to || pdf.indexOf("/FontDescriptor", from) < 0)
            continue;
        const auto [begin, end] = nameAfter(pdf, "/FontName", from, to);
        const QByteArray name = begin < 0 ? QByteArray() : pdf.mid(begin, end - begin);
        if (const qsizetype plus = name.indexOf('+'); plus > 0)
            tagged.try_emplace(name.mid(plus + 1), name);
    }
    struct Change {
        qsizetype at, length;
        QByteArray text;
    };
    std::vector<Change> changes;
    for (const auto &[from, to] : dictionaries) {
        const qsizetype type = pdf.indexOf("/Type /Font", from);
        if (type < 0 || type >= to || pdf.mid(type, 15) == "/Type /FontDesc")
            continue;
        const auto [begin, end] = nameAfter(pdf, "/BaseFont", from, to);
        if (begin < 0)
            continue;
        if (const auto it = tagged.find(pdf.mid(begin, end - begin)); it != tagged.end())
            changes.push_back({ begin, end - begin, it->second });
    }
    std::sort(changes.begin(), changes.end(), [](const Change &a, const Change &b) { return a.at < b.at; });

    // The bytes with the longer names, and every offset moved by what was
    // inserted before it.
    auto moved = [&changes](qsizetype offset) {
        qsizetype shift = 0;
        for (const Change &c : changes)
            if (c.at < offset)
                shift += c.text.size() - c.length;
        return offset + shift;
    };
    QByteArray out;
    out.reserve(pdf.size() + qsizetype(changes.size()) * 8 + 64);
    qsizetype copied = 0;
    for (const Change &c : changes) {
        out += pdf.mid(copied, c.at - copied);
        out += c.text;
        copied = c.at + c.length;
    }
    out += pdf.mid(copied, table.at - copied);
    out += "xref\n0 " + QByteArray::number(qsizetype(table.offsets.size())) + "\n";
    for (qsizetype offset : table.offsets)
        out += offset < 0 ? QByteArray("0000000000 65535 f \n")
                          : QByteArray::number(moved(offset)).rightJustified(10, '0') + " 00000 n \n";
    const qsizetype trailer = pdf.indexOf("trailer", table.at);
    const qsizetype start = pdf.lastIndexOf("startxref");
    if (trailer < 0 || trailer > start)
        return false;
    out += pdf.mid(trailer, start - trailer);
    out += "startxref\n" + QByteArray::number(moved(table.at)) + "\n%%EOF\n";
    return device.write(out) == out.size();
}

} // namespace saved_report
