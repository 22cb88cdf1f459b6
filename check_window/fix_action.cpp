#include "check_window/fix_action.h"

#include <QHBoxLayout>

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "check_window/report_window.h"
#include "check_window/texts.h"
#include "pdf_check/summary.h"
#include "pdf_check/texts.h"
#include "saved_report/figures.h"

using saved_report::filled;
using saved_report::shownText;

namespace check_window {

namespace {

QString tr8(const char *text)
{
    return QString::fromUtf8(text);
}

// One setter for the whole program, made on first use and empty until setSelectionSetter() fills
// it, so callers test it before calling.
SelectionSetter &setterSlot()
{
    static SelectionSetter setter;
    return setter;
}

} // namespace

void setSelectionSetter(SelectionSetter setter)
{
    setterSlot() = std::move(setter);
}

FixDialog::FixDialog(QWidget *owner, FixPlanned plan) : QDialog(owner), m_plan(std::move(plan))
{
    setObjectName(QStringLiteral("FixDialog"));
    setWindowTitle(tr8(texts::fixTitle));
    auto *layout = new QVBoxLayout(this);
    m_list = new QLabel(this);
    m_list->setWordWrap(true);
    m_list->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_list);
    m_mirror = new QCheckBox(tr8(texts::fixMirror), this);
    // It changes the artwork: only ever on the customer's word.
    m_mirror->setChecked(false);
    // The choice is offered when mirroring changes how many fixes are possible. With 2 plain and 3
    // mirrored fixes the box appears; with 3 and 3 it stays hidden, as the counts are compared and
    // not the contents.
    m_mirror->setVisible(!m_plan.mirroredFixed.empty() && m_plan.mirroredFixed.size() != m_plan.fixed.size());
    layout->addWidget(m_mirror);
    layout->addWidget(new QLabel(tr8(texts::fixOriginalKept), this));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(tr8(texts::fixFile));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_mirror, &QCheckBox::toggled, this, &FixDialog::showList);
    // Called last, because it uses m_list, m_mirror and m_ok, which must all exist by now.
    showList();
}

// Asks isHidden() and not isVisible(): the box counts as invisible whenever the dialog itself is
// not on screen, as when accepted() is handled, while isHidden() tells whether the choice was
// withheld.
bool FixDialog::mirrorBleed() const
{
    return !m_mirror->isHidden() && m_mirror->isChecked();
}

QString FixDialog::listed() const
{
    return m_list->text();
}

void FixDialog::showList()
{
    const bool mirror = m_mirror->isChecked() && !m_mirror->isHidden();
    const std::vector<pdf_check::FixNote> &fixed = mirror ? m_plan.mirroredFixed : m_plan.fixed;
    const std::vector<pdf_check::FixNote> &notFixed = mirror ? m_plan.mirroredNotFixed : m_plan.notFixed;
    QStringList lines;
    if (fixed.empty()) {
        lines << tr8(texts::fixNothingPlain);
    } else {
        lines << tr8(texts::fixWillDo);
        for (const pdf_check::FixNote &fix : fixed)
            lines << QStringLiteral("  ") + shownText(plannedLine(fix));
    }
    if (!notFixed.empty()) {
        lines << QString() << tr8(texts::fixWillNotDo);
        for (const pdf_check::FixNote &fix : notFixed)
            lines << QStringLiteral("  ") + shownText(plannedLine(fix));
    }
    m_list->setText(lines.join(QLatin1Char('\n')));
    m_ok->setEnabled(!fixed.empty());
}

FixAction::FixAction(ReportWindow *window, QBoxLayout *header, int at, QBoxLayout *actions)
    : QObject(window), m_window(window)
{
    m_fitsLabel = new QLabel(window);
    m_fitsLabel->setWordWrap(true);
    m_fitsLabel->hide();
    m_fixedLabel = new QLabel(window);
    m_fixedLabel->setWordWrap(true);
    m_fixedLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_fixedLabel->setAccessibleName(tr8(texts::fixedLinesName));
    m_fixedLabel->hide();
    // What the file fits leads the report, with the button that checks for
    // it beside the sentence that says so.
    auto *fits = new QWidget(window);
    auto *fitsRow = new QHBoxLayout(fits);
    fitsRow->setContentsMargins(0, 0, 0, 0);
    fitsRow->addWidget(m_fitsLabel, 1);
    m_checkForButton = new QPushButton(window);
    m_checkForButton->hide();
    fitsRow->addWidget(m_checkForButton, 0, Qt::AlignTop);
    header->insertWidget(at, fits);
    header->insertWidget(at + 1, m_fixedLabel);
    m_fixButton = new QPushButton(tr8(texts::fixFile), window);
    m_fixButton->hide();
    actions->insertWidget(0, m_fixButton);
    connect(m_fixButton, &QPushButton::clicked, this, &FixAction::chooseAndFix);
    connect(m_checkForButton, &QPushButton::clicked, this, &FixAction::checkForFitting);
}

// The label's name stands for its text to a screen reader, so the lines
// are said in its description too.
void FixAction::showFixed(const QString &text)
{
    m_fixedLabel->setText(text);
    m_fixedLabel->setAccessibleDescription(text);
}

FixAction::~FixAction()
{
    // No one waits for a plan or a copy once the window goes.
    m_jobs.cancelAll();
}

void FixAction::checkStarted()
{
    m_plan = FixPlanned();
    m_fixButton->hide();
    m_checkForButton->hide();
    m_fitsLabel->hide();
    if (!m_fixing)
        m_fixedLabel->hide();
}

void FixAction::reportShown(const std::filesystem::path &file, const layout_rules::Selection &selection,
                            const pdf_check::Report &report)
{
    m_file = file;
    m_selection = selection;

    QStringList lines;
    for (const std::string &line : pdf_check::fixLines(report))
        lines << shownText(line);
    if (!m_fixing) {
        showFixed(lines.join(QLatin1Char('\n')));
        m_fixedLabel->setVisible(!lines.isEmpty());
    }

    // Made for another selection, the report says so first; else the
    // selections it fits, the chosen one among them.
    QStringList fits;
    for (const std::string &fitting : report.fits)
        fits << shownText(fitting);
    const std::string other = pdf_check::summary::madeForAnother(report, selection);
    m_fitsLabel->setText(other.empty() ? filled(pdf_check::texts::reportFits, fits.join(QStringLiteral("; ")))
                                       : QString::fromStdString(other));
    m_fitsLabel->setVisible(!fits.isEmpty());
    m_fitting = pdf_check::summary::otherFitting(report, selection);
    if (m_fitting)
        m_checkForButton->setText(tr8(texts::checkFor).arg(shownText(pdf_check::describeSelection(*m_fitting))));
    m_checkForButton->setVisible(m_fitting.has_value());

    // The plan came with the check's report: offered only where a
    // condition failed, never left over from the report shown before.
    m_fixButton->hide();
    if (!report.checked || report.failedCount() == 0)
        return;
    m_plan = planOf(report);
    // How many of the failed conditions the copy mends; the mirrored bleed
    // alone is asked for in the dialog.
    const int mended = pdf_check::summary::fixableCount(report);
    m_fixButton->setText(mended > 0 ? tr8(texts::fixSome).arg(mended).arg(report.failedCount())
                                    : tr8(texts::fixFile));
    m_fixButton->setVisible(m_plan.canFix());
    m_fixButton->setEnabled(!m_fixing);
}

// Chains two window-modal dialogs with open(), so this returns at once and the rest happens in the
// handlers. The mirror choice is read while the first dialog still exists and passed on by value,
// since that dialog deletes itself on closing.
void FixAction::chooseAndFix()
{
    if (!m_plan.canFix() || m_fixing)
        return;
    auto *dialog = new FixDialog(m_window, m_plan);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const bool mirror = dialog->mirrorBleed();
        auto *save = new QFileDialog(m_window, tr8(texts::fixSaveTitle));
        save->setObjectName(QStringLiteral("FixSaveDialog"));
        save->setAttribute(Qt::WA_DeleteOnClose);
        save->setOption(QFileDialog::DontUseNativeDialog);
        save->setAcceptMode(QFileDialog::AcceptSave);
        save->setNameFilter(QStringLiteral("PDF (*.pdf)"));
        const std::filesystem::path proposed = proposedCopyName(m_file);
        save->setDirectory(QString::fromStdString(proposed.parent_path().string()));
        save->selectFile(QString::fromStdString(proposed.filename().string()));
        save->setWindowModality(Qt::WindowModal);
        connect(save, &QFileDialog::fileSelected, this, [this, mirror](const QString &path) {
            const std::filesystem::path target = path.toStdString();
            // The dialog has asked before a file there is replaced.
            std::error_code error;
            // This overload of exists() does not throw. On an error it gives false, so the tool is
            // then not told to overwrite.
            fixTo(target, mirror, std::filesystem::exists(target, error));
        });
        save->open();
    });
    dialog->open();
}

void FixAction::fixTo(const std::filesystem::path &target, bool mirrorBleed, bool overwrite)
{
    if (m_fixing || m_window->isChecking())
        return;
    m_fixing = true;
    m_fixButton->setEnabled(false);
    m_checkForButton->setEnabled(false);
    showFixed(tr8(texts::fixing));
    m_fixedLabel->show();
    m_jobs.run(
        [file = m_file, target, selection = m_selection, mirrorBleed, overwrite](const JobControl &job) {
            return fixWithTool(file, target, selection, mirrorBleed, overwrite, job.cancel);
        },
        [this](FixDone done) { onFixed(std::move(done)); });
}

void FixAction::onFixed(FixDone done)
{
    m_fixing = false;
    m_fixButton->setEnabled(true);
    m_checkForButton->setEnabled(true);
    if (!done.written) {
        showFixed(shownText(done.refusal));
        m_fixedLabel->show();
        emit fixed(false);
        return;
    }
    const std::filesystem::path copy = done.copy.file;
    if (!m_window->isChecking())
        m_window->showReport(copy, std::move(done.copy));
    else
        showFixed(filled(pdf_check::texts::fixedCopy, shownText(copy.string())));
    emit fixed(true);
}

void FixAction::checkForFitting()
{
    if (!m_fitting || m_window->isChecking() || m_fixing)
        return;
    // A copy, because reportShown() resets m_fitting. The setter is told before the check starts,
    // so the choice shown elsewhere can follow.
    const layout_rules::Selection selection = *m_fitting;
    if (setterSlot())
        setterSlot()(selection);
    if (checkable(m_window, selection))
        m_window->startCheck(selection);
}

} // namespace check_window
