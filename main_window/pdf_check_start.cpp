#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>

#include "check_window/check_window.h"
#include "layout_rules/layout_rules.h"
#include "main_window/main_window.h"
#include "main_window/selection_set.h"

namespace {
// "Проверить для: …" in a report window sets this window's lists.
void offerSelection(Glavn &w)
{
    check_window::setSelectionSetter([&w](const layout_rules::Selection &s) { setSelectionOf(w, s); });
}
} // namespace

void Glavn::checkPdf()
{
    offerSelection(*this);
    check_window::chooseAndCheck(this, [this] { return layout_rules::selectionOf(*this); });
}

void Glavn::saveTemplatePdf()
{
    check_window::saveTemplate(this, layout_rules::selectionOf(*this));
}

void Glavn::keepListsInView()
{
    check_window::keepInView(this, selectionPanel());
}

void Glavn::acceptFileDrops()
{
    setAcceptDrops(true);
    // A file dropped on a list would otherwise become typed text in it and
    // take its selection away; the window takes every drop.
    for (platform::ComboBox *list : { Combo1, Combo2, Combo3 })
        if (QLineEdit *edit = list->lineEdit())
            edit->setAcceptDrops(false);
}

namespace {
// Moves come with every step of the pointer; the files of one drag are
// read once, when it enters.
struct {
    const QMimeData *data = nullptr;
    bool hasPdf = false;
} lastDrag;

void answer(QDragMoveEvent *event, bool hasPdf)
{
    if (hasPdf)
        event->acceptProposedAction();
    else
        event->ignore();
}
} // namespace

void Glavn::dragEnterEvent(QDragEnterEvent *event)
{
    lastDrag = { event->mimeData(), check_window::dropHasPdf(event->mimeData()) };
    answer(event, lastDrag.hasPdf);
}

void Glavn::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData() != lastDrag.data)
        lastDrag = { event->mimeData(), check_window::dropHasPdf(event->mimeData()) };
    answer(event, lastDrag.hasPdf);
}

void Glavn::dropEvent(QDropEvent *event)
{
    if (!check_window::dropHasPdf(event->mimeData())) {
        event->ignore();
        return;
    }
    lastDrag = {};
    event->acceptProposedAction();
    offerSelection(*this);
    check_window::dropFiles(this, event->mimeData(), [this] { return layout_rules::selectionOf(*this); });
}
