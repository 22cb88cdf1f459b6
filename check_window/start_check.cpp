#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "check_window/check_window.h"
#include "check_window/report_window.h"
#include "check_window/save_file.h"
#include "check_window/texts.h"
#include "layout_rules/layout_rules.h"
#include "pdf_check/pdf_header.h"
#include "pdf_check/texts.h"
#include "platform/message_box.h"

using layout_rules::Refusal;

namespace check_window {

namespace {

QString tr8(const char *text)
{
    return QString::fromUtf8(text);
}

// Goes through Qt's own file name encoding, so a name with Cyrillic letters reaches the file
// system as the same bytes Qt would use.
std::filesystem::path pathOf(const QString &file)
{
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

// A PDF file begins with these bytes, whatever its name says.
bool beginsAsPdf(const QString &file)
{
    // A dropped folder is also a local URL; it stops here and ends up among the skipped names.
    if (!QFileInfo(file).isFile())
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Only the start of the file is read, so a large one costs no more than a small one. A file
    // shorter than the window gives fewer bytes, and the view below takes its length from what was
    // read. Whatever offset the header is found at counts, not just zero.
    const QByteArray head = f.read(qint64(pdf_check::kPdfHeaderWindow));
    return pdf_check::pdfHeaderOffset(std::string_view(head.constData(), std::size_t(head.size())))
        != pdf_check::kNoPdfHeader;
}

struct DroppedFiles {
    QStringList pdfs;
    QStringList skipped; // names, for the message
};

// A file that can't be opened counts as skipped, like one of another kind. Something that isn't a
// local file is listed by its URL, as it has no local name to show.
DroppedFiles sortDrop(const QMimeData *data)
{
    DroppedFiles dropped;
    if (!data || !data->hasUrls())
        return dropped;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile() && beginsAsPdf(url.toLocalFile()))
            dropped.pdfs << url.toLocalFile();
        else
            dropped.skipped << (url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName()
                                                  : url.toDisplayString());
    }
    return dropped;
}

} // namespace

// On false the user has already been told why, so callers simply return. Refusals with a case of
// their own get their own message; whatever else is not None falls through to the general prompt
// at the end and is refused as well.
bool checkable(QWidget *owner, const layout_rules::Selection &selection)
{
    switch (layout_rules::conditionsOf(selection).refusal) {
    case Refusal::None:
        return true;
    case Refusal::FormatRefused:
        platform::messageBox(owner, tr8(layout_rules::refusalPrompt), platform::MessageStop,
                             tr8(layout_rules::refusalTitle));
        return false;
    case Refusal::MagazineIncomplete:
        platform::messageBox(owner, tr8(pdf_check::texts::chooseMagazine), platform::MessageStop,
                             tr8(texts::checkTitle));
        return false;
    case Refusal::NoEntry:
        break;
    }
    platform::messageBox(owner, tr8(pdf_check::texts::chooseFromLists), platform::MessageStop,
                         tr8(texts::checkTitle));
    return false;
}

void checkFile(QWidget *owner, const std::filesystem::path &file, const layout_rules::Selection &standing,
               const SelectionSource &selection)
{
    auto *window = new ReportWindow(owner, file, selection);
    // Begun first, so that the window is placed with its header written.
    window->startCheck(standing);
    window->show();
    window->raise();
}

void chooseAndCheck(QWidget *owner, const SelectionSource &selection)
{
    // The selection standing at the click; the dialog cannot change it.
    const layout_rules::Selection standing = selection();
    if (!checkable(owner, standing))
        return;
    // Asked now, before the dialog: see expectedFrame.
    ReportWindow::expectedFrame(owner);
    for (const QString &file : chooseFilesToOpen(owner))
        checkFile(owner, pathOf(file), standing, selection);
}

// Opens and reads the dropped files to decide, and keeps nothing: dropFiles sorts the same data
// again.
bool dropHasPdf(const QMimeData *data)
{
    return !sortDrop(data).pdfs.isEmpty();
}

void dropFiles(QWidget *owner, const QMimeData *data, const SelectionSource &selection)
{
    const DroppedFiles dropped = sortDrop(data);
    // With no PDF at all the drop ends silently, even if there are skipped names.
    if (dropped.pdfs.isEmpty())
        return;
    const layout_rules::Selection standing = selection();
    if (!checkable(owner, standing))
        return;
    for (const QString &file : dropped.pdfs)
        checkFile(owner, pathOf(file), standing, selection);
    // Comes last, so the windows are open and their checks started before the message about the
    // rest appears.
    if (!dropped.skipped.isEmpty())
        platform::messageBox(
            owner, tr8(texts::skippedIntro) + QLatin1Char('\n') + dropped.skipped.join(QLatin1Char('\n')),
            platform::MessageInformation, tr8(texts::checkTitle));
}

} // namespace check_window
