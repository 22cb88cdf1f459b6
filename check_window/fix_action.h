#pragma once

// In the report window: "Исправить…" when the check's report plans at
// least one fix, the copy's report shown in its place with what was fixed
// above the verdict; and the selections the file fits, with "Проверить
// для: …" when the chosen one is not among them.

#include <QDialog>
#include <QObject>
#include <filesystem>
#include <optional>

#include "check_window/check_window.h"
#include "check_window/fix_calls.h"
#include "check_window/jobs.h"

class QBoxLayout;
class QCheckBox;
class QLabel;
class QPushButton;

namespace check_window {

class ReportWindow;

// What the copy will get, the mirrored bleed a separate choice, off.
class FixDialog : public QDialog {
    Q_OBJECT
public:
    FixDialog(QWidget *owner, FixPlanned plan);
    bool mirrorBleed() const;
    QCheckBox *mirrorChoice() const { return m_mirror; }
    QString listed() const;

private:
    void showList();

    FixPlanned m_plan;
    QLabel *m_list = nullptr;
    QCheckBox *m_mirror = nullptr;
    QPushButton *m_ok = nullptr;
};

class FixAction : public QObject {
    Q_OBJECT
public:
    // Its labels go into header at the given place, its buttons at the
    // start of actions.
    FixAction(ReportWindow *window, QBoxLayout *header, int at, QBoxLayout *actions);
    ~FixAction() override;

    void checkStarted();
    void reportShown(const std::filesystem::path &file, const layout_rules::Selection &selection,
                     const pdf_check::Report &report);

    // "Исправить…": the list of fixes, then Qt's own save dialog.
    void chooseAndFix();
    void fixTo(const std::filesystem::path &target, bool mirrorBleed, bool overwrite);
    // "Проверить для: …"
    void checkForFitting();

    const FixPlanned &plan() const { return m_plan; }
    QPushButton *fixButton() const { return m_fixButton; }
    QPushButton *checkForButton() const { return m_checkForButton; }
    QLabel *fitsLabel() const { return m_fitsLabel; }
    QLabel *fixedLabel() const { return m_fixedLabel; }

signals:
    void fixed(bool written);

private:
    void onFixed(FixDone done);
    void showFixed(const QString &text);

    ReportWindow *m_window;
    std::filesystem::path m_file;
    layout_rules::Selection m_selection;
    FixPlanned m_plan;
    std::optional<layout_rules::Selection> m_fitting;
    bool m_fixing = false;
    Jobs m_jobs;

    QLabel *m_fitsLabel = nullptr;
    QLabel *m_fixedLabel = nullptr;
    QPushButton *m_fixButton = nullptr;
    QPushButton *m_checkForButton = nullptr;
};

} // namespace check_window
