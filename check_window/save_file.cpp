#include "check_window/save_file.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <iterator>

#include "check_window/texts.h"
#include "platform/message_box.h"

namespace check_window {

namespace {

// Of each dialog, for this run only.
QString &lastFolder(FileDialog dialog)
{
    static QString folders[3];
    static_assert(std::size(folders) == std::size_t(FileDialog::SaveTemplate) + 1);
    QString &folder = folders[std::size_t(dialog)];
    if (folder.isEmpty())
        folder = QDir::homePath();
    return folder;
}

// The chosen file's own folder: a path typed whole may lie elsewhere than
// the folder the dialog shows.
void remember(FileDialog dialog, const QString &file)
{
    lastFolder(dialog) = QFileInfo(file).absolutePath();
}

void prepare(QFileDialog &dialog, FileDialog which, const QString &title, QFileDialog::FileMode fileMode,
             QFileDialog::AcceptMode acceptMode, const char *accept)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(title);
    dialog.setDirectory(lastFolder(which));
    dialog.setNameFilters({ QString::fromUtf8(texts::pdfFilter), QString::fromUtf8(texts::allFilesFilter) });
    // The modes make the buttons anew, in English: their texts come after.
    dialog.setFileMode(fileMode);
    dialog.setAcceptMode(acceptMode);
    dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8(accept));
    dialog.setLabelText(QFileDialog::LookIn, QString::fromUtf8(texts::lookIn));
    dialog.setLabelText(QFileDialog::FileName, QString::fromUtf8(texts::fileName));
    dialog.setLabelText(QFileDialog::FileType, QString::fromUtf8(texts::fileType));
    dialog.setLabelText(QFileDialog::Reject, QString::fromUtf8(texts::dialogCancel));
}

// The default also covers a writer that returned false while the device itself reported no error.
QString reasonOf(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
        return QString::fromUtf8(texts::noSpace);
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return QString::fromUtf8(texts::noAccess);
    case QFileDevice::RenameError:
        return QString::fromUtf8(texts::notReplaced);
    default:
        return QString::fromUtf8(texts::writeError);
    }
}

} // namespace

QStringList chooseFilesToOpen(QWidget *owner)
{
    QFileDialog dialog(owner);
    prepare(dialog, FileDialog::CheckFiles, QString::fromUtf8(texts::openTitle), QFileDialog::ExistingFiles,
            QFileDialog::AcceptOpen, texts::open);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    remember(FileDialog::CheckFiles, dialog.selectedFiles().constFirst());
    return dialog.selectedFiles();
}

QString chooseFileToSave(QWidget *owner, FileDialog which, const QString &title, const QString &suggestedName)
{
    QFileDialog dialog(owner);
    prepare(dialog, which, title, QFileDialog::AnyFile, QFileDialog::AcceptSave, texts::save);
    // Replacing is asked in Russian by mayReplace.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    remember(which, dialog.selectedFiles().constFirst());
    return dialog.selectedFiles().constFirst();
}

bool mayReplace(QWidget *owner, const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    QMessageBox box(owner);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(QString::fromUtf8(texts::saveTitle));
    box.setText(QString::fromUtf8(texts::replaceQuestion).arg(info.fileName()));
    QPushButton *replace = box.addButton(QString::fromUtf8(texts::replace), QMessageBox::AcceptRole);
    QPushButton *keep = box.addButton(QString::fromUtf8(texts::dialogCancel), QMessageBox::RejectRole);
    // Enter and Escape both land on keeping the file; replacing takes a deliberate choice.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == replace;
}

SaveOutcome writeAtomically(const QString &path, const std::function<bool(QIODevice &)> &write,
                            const std::atomic<bool> *cancel)
{
    const bool existed = QFileInfo::exists(path);
    QSaveFile file(path);
    // When opening fails, the writer is not called at all.
    bool written = file.open(QIODevice::WriteOnly) && write(file);
    // Read before cancelWriting, which sets a write error of its own and would hide the real
    // reason.
    QFileDevice::FileError error = file.error();
    SaveOutcome outcome;
    // Cancelling outranks success: a write that finished just before the flag was seen is dropped
    // too. The failure text stays empty, so sayNotSaved keeps quiet. A flag set after this test no
    // longer stops the commit.
    if (cancel && cancel->load()) {
        file.cancelWriting();
        outcome.cancelled = true;
        return outcome;
    }
    if (written) {
        // The target is replaced here, so an error in the renaming shows up only now and the error
        // has to be read again.
        written = file.commit();
        error = file.error();
    } else {
        file.cancelWriting();
    }
    outcome.saved = written;
    if (written)
        return outcome;
    outcome.failure = QString::fromUtf8(texts::saveFailed).arg(QFileInfo(path).fileName(), reasonOf(error));
    if (existed)
        outcome.failure += QLatin1Char('\n') + QString::fromUtf8(texts::oldFileKept);
    return outcome;
}

void sayNotSaved(QWidget *owner, const SaveOutcome &outcome)
{
    if (outcome.saved || outcome.cancelled)
        return;
    platform::messageBox(owner, outcome.failure, platform::MessageStop, QString::fromUtf8(texts::saveTitle));
}

bool saveAtomically(QWidget *owner, const QString &path, const std::function<bool(QIODevice &)> &write)
{
    const SaveOutcome outcome = writeAtomically(path, write);
    sayNotSaved(owner, outcome);
    return outcome.saved;
}

} // namespace check_window
