#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

class QIODevice;
class QWidget;

namespace check_window {

// The window's file dialogs. Each opens in the folder of the file its own
// last use chose during the run, the home folder before; nothing of it is
// kept after the run.
enum class FileDialog { CheckFiles, SaveReport, SaveTemplate };

// Qt's own file dialogs, as a user without a desktop portal sees them, with
// Russian captions.
QStringList chooseFilesToOpen(QWidget *owner);
QString chooseFileToSave(QWidget *owner, FileDialog dialog, const QString &title, const QString &suggestedName);

// Asks before an existing file is replaced; false keeps it.
bool mayReplace(QWidget *owner, const QString &path);

// Writes a temporary file in the same folder and renames it over the old one
// only when every byte is written, so a failing save (no space, no
// permission) leaves the old file as it was; says so in a message.
bool saveAtomically(QWidget *owner, const QString &path, const std::function<bool(QIODevice &)> &write);

// The same in two halves, for a write on a thread of its own: the writing,
// which shows nothing, and the message, on the window's thread. A write
// that returns false once cancel is set leaves no file and no failure.
struct SaveOutcome {
    bool saved = false;
    bool cancelled = false;
    QString failure; // the message's sentence
};
SaveOutcome writeAtomically(const QString &path, const std::function<bool(QIODevice &)> &write,
                            const std::atomic<bool> *cancel = nullptr);
void sayNotSaved(QWidget *owner, const SaveOutcome &outcome);

} // namespace check_window
