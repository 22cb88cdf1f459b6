#pragma once

// The report for a customer who is no prepress expert, read from a check's
// findings: the verdict with its counts, one sentence of what to do for
// each failed condition with the main window's explanation of it, and the
// findings grouped into rows, one per kind of fault, side and rule. The
// window and the text report both build on this; it holds no widget and
// assembles nothing from the rules' strings that they did not say.

#include <optional>
#include <string>
#include <vector>

#include "layout_rules/conditions.h"
#include "pdf_check/report.h"

namespace pdf_check::summary {

// The main window's explanation that "Что это?" opens for a condition.
enum class Explanation {
    None,
    PdfSize,
    TrimFormat,
    PrintableField,
    CropMarks,
    UnprintableField,
    PinHoleField,
    SignificantText,
    Bleed
};

// The help button of the main window that shows it: "XpB11" for the bleed;
// empty for None.
const char *helpButton(Explanation explanation);
// By rule number (1..10, 0 for information and advice).
Explanation explanationOf(int rule);

// "Не выполнено условий: 2, советов: 3", or "Все условия выполнены".
std::string verdictLine(const Report &report);
// Entries of advice that ask for a change: a font not embedded, RGB, ink
// past the reference, an image below it.
int adviceCount(const Report &report);

struct Action {
    int rule = 0;
    std::string sentence; // with the pages it concerns, where not all
    Explanation explanation = Explanation::None;
    std::vector<int> pages; // empty for the whole file
    FindingKind kind = FindingKind::PageCount; // of the fault it answers
    bool fixable = false; // the corrected copy would mend it: each reader says how to get one
};
// For each failed condition, and then each error-level advice, what to do,
// in the customer's words: one
// sentence per kind of fault and side, none twice. The trim format to set
// is the house's for the selection, as its template has it.
// Where the file is made for another selection, the sentences that only
// follow from its size give way to madeForAnother's.
std::vector<Action> whatToDo(const Report &report, const layout_rules::Selection &chosen);

// "Файл сделан для: UniSet-70, 840, А3. Выбрано: …": the sentence a report
// leads with when the file fits other selections and not the chosen one;
// empty when it fits the chosen one or none.
std::string madeForAnother(const Report &report, const layout_rules::Selection &chosen);
// The first of the selections the file fits, where it does not fit the
// chosen one: what "Проверить для" checks for.
std::optional<layout_rules::Selection> otherFitting(const Report &report, const layout_rules::Selection &chosen);
// How many failed conditions the corrected copy would mend.
int fixableCount(const Report &report);

// PrintsWrong: advice whose object prints unlike the screen (an error-level
// finding); the file's conditions still hold.
enum class Severity { Fault, PrintsWrong, Advice, Information, Holds };

struct Row {
    Severity severity = Severity::Information;
    int rule = 0;
    std::optional<FindingKind> kind; // its findings'; none for a note
    std::string what; // "Краска в незапечатываемом поле сверху": the text without its count and pages
    std::string ruleName; // the rule's, or the information's or advice's; empty for a note
    std::string counted; // "27 участков": the items a fault stands for; empty where they are not counted
    std::vector<std::string> subjects; // the texts a row of texts stands for, each once, as the file has them
    std::string measure; // "найдено 2,0 мм, нужно не менее 5,0 мм", of the finding shown
    std::string text; // "Краска в незапечатываемом поле сверху — 27 участков, стр. 3, 11, 20"
    std::string found; // "2 мм"; empty without a figure
    std::string required; // "не менее 5 мм"
    std::vector<int> pages; // each once, ascending; empty for the whole file
    int count = 0; // items: a line of text, a patch of ink, an image
    std::optional<RectMm> where; // the first item's place, on pages.front()
    std::vector<std::string> held; // for the Holds row: the conditions that hold
    Explanation explanation = Explanation::None;
};
// Failed conditions first, then what prints wrong, then advice, then
// information, then one row of the conditions that hold.
std::vector<Row> rows(const Report &report);
// The rows of one page's findings and notes, without the conditions that
// hold: a page's sheet of the saved report.
std::vector<Row> rowsOnPage(const Report &report, int page);

// "изображение 96 × 64 мм вверху слева": an object by its size and its
// place on the page.
std::string objectName(const RectMm &box, const RectMm &page);

} // namespace pdf_check::summary
