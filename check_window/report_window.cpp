#include "check_window/report_window.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QThreadPool>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "check_window/fix_action.h"
#include "check_window/page_view.h"
#include "check_window/process_slots.h"
#include "check_window/report_place.h"
#include "check_window/save_file.h"
#include "check_window/thumbnails.h"
#include "check_window/tool_calls.h"
#include "check_window/texts.h"
#include "pdf_check/check_values.h"
#include "pdf_check/report_format.h"
#include "pdf_check/texts.h"
#include "platform/fonts.h"
#include "platform/metrics.h"
#include "platform/system_colors.h"
#include "saved_report/figures.h"
#include "saved_report/page_drawing.h"
#include "saved_report/report_pdf.h"
#include "saved_report/report_summary.h"
#include "saved_report/view_colors.h"

using pdf_check::Finding;
using pdf_check::Report;
using pdf_check::RuleResult;
using saved_report::actionText;
using saved_report::filled;
using saved_report::pagesWithFaults;
using saved_report::PageScene;
using saved_report::picturePixelsPerMm;
using saved_report::ReportContents;
using saved_report::sceneOf;
using saved_report::shownText;
using saved_report::WriteControl;
using saved_report::writeReportPdf;
namespace colors = saved_report::colors;

namespace check_window {

namespace {

QString tr8(const char *text)
{
    return QString::fromUtf8(text);
}

// Also given m_file.stem() for the suggested name of a saved report, where the extension is gone
// already.
QString displayName(const std::filesystem::path &file)
{
    return shownText(file.filename().string());
}

namespace summary = pdf_check::summary;

// The verdict line, large enough to read first.
constexpr double kVerdictPoints = 14;

// Narrower, the findings' column beside the drawing shrinks to a few
// letters a line: the window rather goes over the main window's schematic.
constexpr int kLeastUsefulWidth = 900;

// Item data: the summary row's index, or -1 for a condition that holds.
constexpr int RowRole = Qt::UserRole;

// ColumnCount stays last, as it is the table's column count and the end of the loop in
// fillTable(). RuleColumn also carries the RowRole data.
enum Column { RuleColumn, VerdictColumn, FoundColumn, RequiredColumn, ColumnCount };

// The severity as a word and a sign of its own, the colour besides.
struct Mark {
    const char *word;
    QStyle::StandardPixmap icon;
    // Left invalid for information, which fillTable() takes as a sign to keep the view's own text
    // colour.
    QColor colour;
};
Mark markOf(summary::Severity severity)
{
    switch (severity) {
    case summary::Severity::Fault:
        return { texts::markFault, QStyle::SP_MessageBoxCritical, QColor(0xB0, 0, 0) };
    case summary::Severity::PrintsWrong:
        return { texts::markPrintsWrong, QStyle::SP_MessageBoxWarning, QColor(0xB0, 0x40, 0) };
    case summary::Severity::Advice:
        return { texts::markAdvice, QStyle::SP_MessageBoxWarning, QColor(0x80, 0x50, 0) };
    case summary::Severity::Information:
        return { texts::markInformation, QStyle::SP_MessageBoxInformation, QColor() };
    case summary::Severity::Holds:
        break;
    }
    return { texts::markHolds, QStyle::SP_DialogApplyButton, QColor(0, 0x70, 0) };
}

QString swatch(platform::BgrColor colour, const char *text, bool dashed = false)
{
    const QString hex = platform::toQColor(colour).name();
    return QStringLiteral("<span style=\"color:%1; font-size:large\">%2</span>&nbsp;%3")
        .arg(hex, dashed ? QStringLiteral("&#9633;") : QStringLiteral("&#9632;"), tr8(text).toHtmlEscaped());
}

// Rows as tall as their texts wrapped at the column's width. The tree view
// measures an item without its column's width, so a finding's sentence
// would be cut to what one line holds.
class WrappingDelegate : public QStyledItemDelegate {
public:
    // The view is the parent too, since setItemDelegate() takes no ownership: the delegate goes
    // when the view does.
    explicit WrappingDelegate(QTreeView *view) : QStyledItemDelegate(view), m_view(view) {}

    // Takes the indentation off the first column's width before measuring, as the tree draws its
    // texts that much further in. With a decorated root, an indentation of 20 and a column of 400,
    // a top-level row is measured at 380 and its child at 360.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        int width = m_view->columnWidth(index.column());
        if (index.column() == 0) {
            int depth = m_view->rootIsDecorated() ? 1 : 0;
            for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
                ++depth;
            width -= depth * m_view->indentation();
        }
        // The option is const, so a copy carries the width. It is held to at least 1, as a deep
        // row in a narrow column would come out at zero or less; the height of 1 is a mere
        // placeholder.
        QStyleOptionViewItem measured = option;
        measured.rect = QRect(0, 0, std::max(1, width), 1);
        return QStyledItemDelegate::sizeHint(measured, index);
    }

private:
    QTreeView *m_view;
};

} // namespace

ReportWindow::ReportWindow(QWidget *owner, std::filesystem::path file, SelectionSource selection)
    : QWidget(owner, Qt::Window), m_file(std::move(file)), m_selectionSource(std::move(selection))
{
    setObjectName(QStringLiteral("ReportWindow"));
    setWindowTitle(tr8(texts::reportTitlePrefix) + displayName(m_file));
    buildControls();
    resize(1120, 740);
    connect(&m_jobs, &Jobs::ended, this, [this] {
        finishIfClosing();
        renderNext();
    });
}

ReportWindow::~ReportWindow()
{
    // A save goes on to its end, as when the window is closed.
    m_jobs.drop(m_checkJob);
    m_jobs.drop(m_renderJob);
    m_jobs.drop(m_platesJob);
}

void ReportWindow::buildControls()
{
    auto *layout = new QVBoxLayout(this);

    // Header
    m_fileLabel = new QLabel(this);
    m_fileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pagesLabel = new QLabel(this);
    m_selectionLabel = new QLabel(this);
    m_verdictLabel = new QLabel(this);
    // Read by its text, the verdict itself; what it is goes in the description.
    m_verdictLabel->setAccessibleDescription(tr8(texts::verdictName));
    // The window's own face is a bitmap strike that does not grow: the large
    // verdict takes the face the main window's large captions use.
    QFont large = platform::font(platform::FontKind::BigBold);
    large.setPointSizeF(kVerdictPoints);
    m_verdictLabel->setFont(large);
    m_verdictLabel->setWordWrap(true);
    // The verdict and what to do come first; the file's names after.
    layout->addWidget(m_verdictLabel);
    m_actions = new QWidget(this);
    m_actions->setAccessibleName(tr8(texts::whatToDoName));
    auto *actionsLayout = new QVBoxLayout(m_actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_actions);
    // Wrapped, a long path does not widen the window past its place.
    for (QLabel *label : { m_fileLabel, m_pagesLabel, m_selectionLabel }) {
        label->setWordWrap(true);
        layout->addWidget(label);
    }

    // Progress
    auto *progressRow = new QHBoxLayout;
    m_progress = new QProgressBar(this);
    m_progress->setAccessibleName(tr8(texts::progressName));
    m_progress->setFormat(tr8(texts::progressFormat));
    m_cancelButton = new QPushButton(tr8(texts::cancel), this);
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_cancelButton);
    layout->addLayout(progressRow);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { isSaving() ? cancelSave() : cancelCheck(); });

    // The rules beside the page
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_findingsPane = splitter;
    // The findings above the pages, the drawing beside both.
    auto *findingsColumn = new QSplitter(Qt::Vertical, splitter);
    m_table = new QTreeWidget(findingsColumn);
    m_table->setAccessibleName(tr8(texts::rulesTable));
    m_table->setColumnCount(ColumnCount);
    m_table->setHeaderLabels({ tr8(texts::columnFinding), tr8(texts::columnVerdict), tr8(texts::foundColumn),
                               tr8(texts::requiredColumn) });
    m_table->setRootIsDecorated(true);
    m_table->setWordWrap(true);
    m_table->setItemDelegate(new WrappingDelegate(m_table));
    m_table->header()->setStretchLastSection(false);
    m_table->header()->setSectionResizeMode(RuleColumn, QHeaderView::Stretch);
    // A wider or narrower column wraps the texts anew: heights again, once
    // the resizing is over.
    connect(m_table->header(), &QHeaderView::sectionResized, m_table, &QTreeView::doItemsLayout,
            Qt::QueuedConnection);
    connect(m_table, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { onFindingChosen(item); });
    connect(m_table, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { onFindingChosen(item); });

    // The page list beside the drawing, the zoom above it
    auto *pagePane = new QWidget(splitter);
    auto *paneLayout = new QHBoxLayout(pagePane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    m_pageList = new QListWidget(findingsColumn);
    m_pageList->setAccessibleName(tr8(texts::pageList));
    // The pages flow in rows under the findings, so that the drawing keeps
    // the room: a faulty page's badge is its sign, its words are the screen
    // reader's and the tool tip's.
    const int badge = fontMetrics().height();
    m_pageList->setIconSize(QSize(badge, badge));
    m_pageList->setFlow(QListView::LeftToRight);
    m_pageList->setWrapping(true);
    m_pageList->setResizeMode(QListView::Adjust);
    m_pageList->setSpacing(2);
    m_pageList->setUniformItemSizes(true);
    m_pageList->setItemDelegate(new ThumbnailDelegate(m_pageList));
    m_pageList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // At least one row of pages whole, however tall the findings.
    m_pageList->setMinimumHeight(kThumbnailHeight + fontMetrics().height() + 8 + 4 * m_pageList->spacing()
                                 + 2 * m_pageList->frameWidth());
    m_thumbnails = new Thumbnails(this);
    connect(m_thumbnails, &Thumbnails::drawn, this, [this](int page, const QImage &image) {
        if (QListWidgetItem *item = m_pageList->item(page - 1))
            item->setData(ThumbnailRole, image);
    });
    // A page not drawn keeps its plain sheet: the large drawing says why.
    connect(m_thumbnails, &Thumbnails::ended, this, &ReportWindow::finishIfClosing);
    watchView(m_pageList, [this] { drawThumbnailsInView(); });
    findingsColumn->addWidget(m_table);
    findingsColumn->addWidget(m_pageList);
    findingsColumn->setStretchFactor(0, 3);
    findingsColumn->setStretchFactor(1, 1);
    auto *drawingColumn = new QVBoxLayout;
    auto *zoomRow = new QHBoxLayout;
    m_fitButton = new QPushButton(tr8(texts::fitToWindow), pagePane);
    m_actualSizeButton = new QPushButton(tr8(texts::actualSize), pagePane);
    auto *zoom = new QButtonGroup(this);
    for (QPushButton *button : { m_fitButton, m_actualSizeButton }) {
        button->setCheckable(true);
        zoom->addButton(button);
        zoomRow->addWidget(button);
    }
    m_platesButton = new QPushButton(tr8(texts::plates), pagePane);
    m_platesButton->setCheckable(true);
    // Said as it reads; the row it shows has the longer name.
    m_platesButton->setAccessibleName(tr8(texts::plates));
    zoomRow->addWidget(m_platesButton);
    zoomRow->addStretch(1);
    m_fitButton->setChecked(true);
    drawingColumn->addLayout(zoomRow);
    m_platesRow = new QWidget(pagePane);
    m_platesRow->setAccessibleName(tr8(texts::platesName));
    m_platesLayout = new QHBoxLayout(m_platesRow);
    m_platesLayout->setContentsMargins(0, 0, 0, 0);
    m_inkMapBox = new QCheckBox(tr8(texts::inkMap), m_platesRow);
    m_inkMapBox->setAccessibleName(tr8(texts::inkMapName));
    m_platesLayout->addWidget(m_inkMapBox);
    m_platesLayout->addStretch(1);
    m_platesRow->hide();
    drawingColumn->addWidget(m_platesRow);
    connect(m_platesButton, &QPushButton::toggled, this, &ReportWindow::showPlates);
    connect(m_inkMapBox, &QCheckBox::toggled, this, [this](bool on) {
        for (QCheckBox *box : m_plateBoxes)
            box->setEnabled(!on);
        drawPlates();
    });
    m_view = new PageView(pagePane);
    drawingColumn->addWidget(m_view, 1);
    auto *legend = new QLabel(pagePane);
    legend->setAccessibleName(tr8(texts::legendName));
    legend->setWordWrap(true);
    legend->setTextFormat(Qt::RichText);
    legend->setText(QStringList {
        swatch(colors::MediaOutline, texts::legendMedia), swatch(colors::BleedOutline, texts::legendBleed),
        swatch(colors::TrimOutline, texts::legendTrim), swatch(colors::BandShade, texts::legendBand),
        swatch(colors::SafeTextShade, texts::legendSafeText), swatch(colors::PinHoleShade, texts::legendPinHoles),
        swatch(colors::FindingRed, texts::legendFault, true), swatch(colors::Ink, texts::legendAdvice, true) }
                        .join(QStringLiteral(" &nbsp; ")));
    // A label's name stands for its text to a screen reader: the items are
    // said in its description.
    legend->setAccessibleDescription(QStringList {
        tr8(texts::legendMedia), tr8(texts::legendBleed), tr8(texts::legendTrim), tr8(texts::legendBand),
        tr8(texts::legendSafeText), tr8(texts::legendPinHoles), tr8(texts::legendFault), tr8(texts::legendAdvice) }
                                         .join(QStringLiteral("; ")));
    drawingColumn->addWidget(legend);
    paneLayout->addLayout(drawingColumn, 1);
    splitter->addWidget(findingsColumn);
    splitter->addWidget(pagePane);
    // The drawing takes the larger part: it is where the customer sees the fault.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({ 500, 620 });
    layout->addWidget(splitter, 1);
    // Where the panes are hidden (a file not checked), the sentences stay
    // together at the top.
    m_emptySpace = new QWidget(this);
    m_emptySpace->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_emptySpace->hide();
    layout->addWidget(m_emptySpace, 1);
    connect(m_fitButton, &QPushButton::toggled, m_view, &PageView::setFit);
    connect(m_pageList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row + 1 != m_page) {
            m_currentFinding = -1;
            showPage(row + 1);
        }
    });

    // Actions
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_saveButton = new QPushButton(tr8(texts::saveReport), this);
    m_againButton = new QPushButton(tr8(texts::checkAgain), this);
    actions->addWidget(m_saveButton);
    actions->addWidget(m_againButton);
    layout->addLayout(actions);
    // Tab begins at the findings, then the page, then the buttons.
    setTabOrder(m_table, m_pageList);
    setTabOrder(m_pageList, m_fitButton);
    setTabOrder(m_fitButton, m_actualSizeButton);
    setTabOrder(m_actualSizeButton, m_platesButton);
    setTabOrder(m_platesButton, m_inkMapBox);
    setTabOrder(m_inkMapBox, m_saveButton);
    setTabOrder(m_saveButton, m_againButton);
    setTabOrder(m_againButton, m_cancelButton);
    connect(m_saveButton, &QPushButton::clicked, this, &ReportWindow::chooseAndSaveReport);
    connect(m_againButton, &QPushButton::clicked, this, &ReportWindow::checkAgain);
    m_fix = new FixAction(this, layout, layout->indexOf(m_verdictLabel), actions);
}

void ReportWindow::startCheck(const layout_rules::Selection &selection)
{
    if (isChecking())
        return;
    m_checking = true;
    // Drawings of the last report are never shown for this one.
    m_jobs.drop(m_renderJob);
    forgetPlates();
    m_selection = selection;
    m_conditions = layout_rules::conditionsOf(selection);
    m_report = Report();
    m_report.file = m_file.string();
    m_report.selection = pdf_check::describeSelection(selection);
    m_cancelled = false;
    m_page = 0;
    m_currentFinding = -1;
    m_rendered.clear();
    m_renderErrors.clear();
    m_renderQueue.clear();
    m_table->clear();
    m_rows.clear();
    m_pageList->clear();
    m_thumbnails->reset({}, {});
    m_view->setScene(PageScene());
    m_findingsPane->show();
    m_emptySpace->hide();
    fillSummary();
    m_progress->setRange(0, 0);
    m_progress->setValue(0);
    m_progress->show();
    m_cancelButton->show();
    m_cancelButton->setEnabled(true);
    m_saveButton->setEnabled(false);
    m_againButton->setEnabled(false);
    m_fix->checkStarted();
    showHeader();

    m_checkJob = m_jobs.run(
        [check = engine().check, file = m_file, selection](const JobControl &job) {
            return check(file, selection, job.progress, job.cancel);
        },
        [this](Report report) { onFinished(std::move(report)); },
        [this](int done, int count) { onProgress(done, count); });
}

void ReportWindow::cancelCheck()
{
    if (!isChecking())
        return;
    m_jobs.cancel(m_checkJob);
    m_cancelled = true;
    m_cancelButton->setEnabled(false);
}

void ReportWindow::checkAgain()
{
    // The report being saved is the one shown: the check waits for the save.
    if (isSaving()) {
        // onSaved() takes up this wish and calls checkAgain() once more.
        m_checkAfterSave = true;
        return;
    }
    // Without a source of selections the last one is used again.
    layout_rules::Selection selection = m_selectionSource ? m_selectionSource() : m_selection;
    // The two are compared by their descriptions, so a difference that the description does not
    // mention raises no question, and the current selection is taken.
    const std::string now = pdf_check::describeSelection(selection);
    const std::string last = pdf_check::describeSelection(m_selection);
    if (now != last) {
        // The main window's selection changed since: which one is meant.
        QMessageBox box(this);
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(tr8(texts::checkTitle));
        box.setText(tr8(texts::whichSelection).arg(QString::fromStdString(now), QString::fromStdString(last)));
        QPushButton *current = box.addButton(tr8(texts::selectedNow), QMessageBox::AcceptRole);
        QPushButton *previous = box.addButton(tr8(texts::asLastTime), QMessageBox::AcceptRole);
        box.addButton(tr8(texts::dialogCancel), QMessageBox::RejectRole);
        box.setDefaultButton(current);
        box.exec();
        // Neither of the two choices, as with Cancel or Esc, means no new check, and the report
        // shown stays.
        if (box.clickedButton() == previous)
            selection = m_selection;
        else if (box.clickedButton() != current)
            return;
    }
    // Asked before startCheck(), which would already have emptied the old report.
    if (!checkable(this, selection))
        return;
    startCheck(selection);
}

// A count of zero or less leaves the moving bar as it is. The page count is learned here first,
// and the header is rewritten when it changes, not at each page.
void ReportWindow::onProgress(int done, int count)
{
    if (!isChecking() || count <= 0)
        return;
    m_progress->setRange(0, count);
    // QProgressBar ignores a value outside its range, so a number past the count is brought back
    // to the count.
    m_progress->setValue(std::min(done, count));
    if (m_report.pageCount != count) {
        m_report.pageCount = count;
        showHeader();
    }
}

void ReportWindow::onFinished(Report report)
{
    // Cleared first, because verdictLine(), showHeader() and fillSummary() below ask isChecking()
    // and would still speak of a running check.
    m_checking = false;
    m_report = std::move(report);
    // A report that names no file or selection of its own, as one that ended early may, gets the
    // window's.
    if (m_report.file.empty())
        m_report.file = m_file.string();
    if (m_report.selection.empty())
        m_report.selection = pdf_check::describeSelection(m_selection);
    m_progress->hide();
    m_cancelButton->hide();
    m_againButton->setEnabled(true);
    m_saveButton->setEnabled(true);
    // The rows come before fillTable(), which stores their indices in the items.
    m_rows = summary::rows(m_report);
    showHeader();
    fillSummary();
    fillTable();
    fillPageList();
    // A file that could not be checked has no findings to show: the
    // sentence and what to do say it all.
    m_findingsPane->setVisible(m_report.checked && !m_cancelled);
    m_emptySpace->setVisible(!m_findingsPane->isVisible());
    if (m_findingsPane->isVisible())
        m_table->setFocus(Qt::OtherFocusReason);
    m_fix->reportShown(m_file, m_selection, m_report);
    // Sent last, so that a listener finds the widgets filled and the buttons enabled.
    emit checkFinished();
}

void ReportWindow::showReport(std::filesystem::path file, Report report)
{
    if (isChecking())
        return;
    m_file = std::move(file);
    setWindowTitle(tr8(texts::reportTitlePrefix) + displayName(m_file));
    // Drawings of the other file are never shown for this one.
    m_jobs.drop(m_renderJob);
    forgetPlates();
    m_rendered.clear();
    m_renderErrors.clear();
    m_renderQueue.clear();
    m_cancelled = false;
    m_page = 0;
    m_currentFinding = -1;
    m_view->setScene(PageScene());
    onFinished(std::move(report));
}

// The order of the tests matters: a running check comes before a cancelled one, and both before
// the contents of m_report, which are provisional or partial until then. The saved report takes
// its verdict from here too.
QString ReportWindow::verdictLine() const
{
    if (isChecking())
        return tr8(texts::checking);
    if (m_cancelled) {
        Report cancelled;
        cancelled.refusal = pdf_check::texts::cancelled;
        return QString::fromStdString(pdf_check::format::verdict(cancelled));
    }
    if (!m_report.checked)
        return QString::fromStdString(pdf_check::format::verdict(m_report));
    return QString::fromStdString(summary::verdictLine(m_report));
}

void ReportWindow::showHeader()
{
    m_fileLabel->setText(filled(pdf_check::texts::reportFile, shownText(m_file.string())));
    // A page count of 0 means not known yet, and words stand in for the number.
    m_pagesLabel->setText(
        filled(pdf_check::texts::reportPages,
               m_report.pageCount > 0 ? QString::number(m_report.pageCount) : tr8(texts::pageCountUnknown)));
    m_selectionLabel->setText(filled(pdf_check::texts::reportSelection, shownText(m_report.selection)));
    m_verdictLabel->setText(verdictLine());
    // Red for a file that fails or was not checked, green when it passes.
    const bool passed = !isChecking() && !m_cancelled && m_report.passed();
    QPalette palette = m_verdictLabel->palette();
    // While checking, the colour is taken from the Text role, which this code leaves alone:
    // WindowText may still hold the red or green of the last verdict.
    palette.setColor(QPalette::WindowText,
                     isChecking() ? palette.color(QPalette::Text)
                         : passed ? QColor(0, 0x70, 0)
                                  : QColor(0xB0, 0, 0));
    m_verdictLabel->setPalette(palette);
}

void ReportWindow::fillSummary()
{
    QLayout *layout = m_actions->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item->layout();
        delete item;
    }
    auto sentence = [&](const QString &text, summary::Explanation explanation) {
        auto *row = new QWidget(m_actions);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(text, row);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rowLayout->addWidget(label, 1);
        if (explanation != summary::Explanation::None && *summary::helpButton(explanation)) {
            auto *help = new QPushButton(tr8(texts::whatIsIt), row);
            help->setAccessibleDescription(text);
            connect(help, &QPushButton::clicked, this, [this, explanation] { explain(explanation); });
            rowLayout->addWidget(help, 0, Qt::AlignTop);
        }
        layout->addWidget(row);
    };
    if (isChecking())
        return;
    if (m_cancelled) {
        sentence(tr8(texts::cancelledAdvice), summary::Explanation::None);
        return;
    }
    if (!m_report.checked) {
        sentence(tr8(texts::refusedAdvice), summary::Explanation::None);
        return;
    }
    for (const summary::Action &action : summary::whatToDo(m_report, m_selection))
        sentence(actionText(action), action.explanation);
}

void ReportWindow::explain(summary::Explanation explanation)
{
    // The main window's own help button says it, as if pressed there.
    QWidget *owner = parentWidget();
    // Looked up by object name through the owner's children at any depth. Without an owner, or
    // with the button missing or disabled, nothing happens.
    QWidget *button = owner ? owner->findChild<QWidget *>(QString::fromLatin1(summary::helpButton(explanation)))
                            : nullptr;
    if (button && button->isEnabled())
        QMetaObject::invokeMethod(button, "Click");
}

int ReportWindow::placeNumber(std::size_t row) const
{
    int number = 0;
    for (std::size_t i = 0; i <= row && i < m_rows.size(); ++i)
        number += m_rows[i].where.has_value();
    return number;
}

void ReportWindow::fillTable()
{
    m_table->clear();
    const QStyle *style = m_table->style();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const summary::Row &row = m_rows[i];
        const Mark mark = markOf(row.severity);
        auto *item = new QTreeWidgetItem(m_table);
        // A row with a place has the number the drawing shows there.
        const QString text = (row.where ? QString::number(placeNumber(i)) + QStringLiteral(". ") : QString())
            + shownText(row.text);
        item->setText(RuleColumn, text);
        item->setToolTip(RuleColumn, text);
        item->setIcon(VerdictColumn, style->standardIcon(mark.icon));
        item->setText(VerdictColumn, tr8(mark.word));
        if (mark.colour.isValid())
            item->setForeground(VerdictColumn, mark.colour);
        item->setText(FoundColumn, QString::fromStdString(row.found));
        item->setText(RequiredColumn, QString::fromStdString(row.required));
        item->setData(RuleColumn, RowRole, int(i));
        for (const std::string &held : row.held) {
            auto *child = new QTreeWidgetItem(item);
            child->setText(RuleColumn, shownText(held));
            child->setIcon(VerdictColumn, style->standardIcon(mark.icon));
            child->setText(VerdictColumn, tr8(mark.word));
            child->setData(RuleColumn, RowRole, -1);
        }
    }
    for (int c = VerdictColumn; c < ColumnCount; ++c)
        m_table->resizeColumnToContents(c);
    if (m_table->topLevelItemCount() > 0) {
        const QSignalBlocker quiet(m_table);
        m_table->setCurrentItem(m_table->topLevelItem(0));
    }
}

void ReportWindow::fillPageList()
{
    m_pageList->clear();
    // One scale for each page in page order, so page n is at index n - 1.
    std::vector<double> pixelsPerMm;
    for (const pdf_check::PageBoxes &boxes : m_report.pages)
        pixelsPerMm.push_back(thumbnailPixelsPerMm(QSizeF(boxes.media.width(), boxes.media.height())));
    m_thumbnails->reset(m_file, std::move(pixelsPerMm));
    // The badge is for faults only: advice and information are on every page.
    const std::vector<int> marked = pagesWithFaults(m_report);
    for (int page = 1; page <= int(m_report.pages.size()); ++page) {
        const QString text = tr8(texts::pagePrefix) + QString::number(page);
        auto *item = new QListWidgetItem(text, m_pageList);
        const pdf_check::RectMm &media = m_report.pages[std::size_t(page - 1)].media;
        item->setData(PageSizeRole, QSizeF(media.width(), media.height()));
        // binary_search() relies on pagesWithFaults() giving its pages in ascending order.
        if (std::binary_search(marked.begin(), marked.end(), page)) {
            item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxCritical));
            item->setData(Qt::AccessibleTextRole, text + tr8(texts::pageHasFindings));
            item->setToolTip(text + tr8(texts::pageHasFindings));
        }
    }
    // Opens at the first page with a fault, or at page 1 when there is none. A report without
    // pages shows none.
    if (!m_report.pages.empty())
        showPage(marked.empty() ? 1 : marked.front());
    drawThumbnailsInView();
}

void ReportWindow::drawThumbnailsInView()
{
    // A row's worth ahead, so that a step down finds its pages drawn.
    constexpr int kAhead = 4;
    m_thumbnails->want(pagesInView(m_pageList, kAhead));
}

void ReportWindow::holdThumbnails()
{
    m_thumbnails->setHeld(m_jobs.isRunning(m_renderJob) || !m_renderQueue.empty());
}

// Finds the page and the finding for a table row. A row without pages, or with a page outside the
// report, leaves the view as it was.
void ReportWindow::onFindingChosen(QTreeWidgetItem *item)
{
    // Null when the table loses its current item, as on being cleared.
    if (!item)
        return;
    const int i = item->data(RuleColumn, RowRole).toInt();
    if (i < 0 || i >= int(m_rows.size()))
        return;
    const summary::Row &row = m_rows[std::size_t(i)];
    if (row.pages.empty())
        return;
    const int page = row.pages.front();
    if (page < 1 || page > int(m_report.pages.size()))
        return;
    // The row's first item among the page's findings, in the scene's order.
    m_currentFinding = -1;
    if (row.where) {
        // Built from the same arguments as the scene in showPage(), because the index found here
        // is used on that one.
        const PageScene scene = sceneOf(m_report, page, m_conditions);
        // The four edges are compared exactly, as both rectangles derive from m_report. With no
        // match m_currentFinding stays at -1.
        for (std::size_t f = 0; f < scene.findings.size(); ++f) {
            const auto &where = scene.findings[f].where;
            if (where && where->left == row.where->left && where->top == row.where->top
                && where->right == row.where->right && where->bottom == row.where->bottom) {
                m_currentFinding = int(f);
                break;
            }
        }
        // Close enough to see it: the page at its actual size.
        if (m_fitButton->isChecked())
            m_actualSizeButton->setChecked(true);
    }
    showPage(page);
    // Comes after showPage(), since the place is looked for in the scene now set and at the zoom
    // chosen above.
    if (row.where)
        m_view->bringIntoView(*row.where);
}

void ReportWindow::showPage(int page)
{
    if (page < 1 || page > int(m_report.pages.size()))
        return;
    m_page = page;
    PageScene scene = sceneOf(m_report, page, m_conditions);
    scene.currentFinding = m_currentFinding;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].where && !m_rows[i].pages.empty() && m_rows[i].pages.front() == page)
            scene.numbers.push_back({ *m_rows[i].where, placeNumber(i) });
    const bool plates = m_platesButton->isChecked();
    if (plates) {
        if (m_platesImagePage == page && m_platesImageHow == platesArguments())
            scene.rendered = m_platesImage;
    } else if (const auto it = m_rendered.find(page); it != m_rendered.end()) {
        scene.rendered = it->second;
    }
    const auto error = m_renderErrors.find(page);
    if (plates)
        m_view->setNote(m_platesImagePage == page && !m_platesError.isEmpty() ? m_platesError : QString());
    else
        m_view->setNote(error == m_renderErrors.end() ? QString() : tr8(texts::pageNotDrawn) + error->second);
    m_view->setScene(std::move(scene));
    if (m_pageList->currentRow() != page - 1) {
        const QSignalBlocker quiet(m_pageList);
        m_pageList->setCurrentRow(page - 1);
    }
    if (!m_rendered.count(page) && !m_renderErrors.count(page))
        requestRender(page, true);
    if (plates && m_platesPage != page)
        listPlates();
    emit pageShown(page);
}

void ReportWindow::forgetPlates()
{
    m_jobs.drop(m_platesJob);
    m_platesJob = 0;
    m_platesPage = 0;
    m_platesImagePage = 0;
    m_platesImage = QImage();
    m_platesError.clear();
}

void ReportWindow::showPlates(bool on)
{
    m_platesRow->setVisible(on);
    if (on && m_platesPage != m_page)
        listPlates();
    showPage(m_page);
}

void ReportWindow::listPlates()
{
    m_jobs.drop(m_platesJob);
    m_platesJob = 0;
    if (m_page < 1 || m_closing)
        return;
    struct Listed {
        std::vector<std::string> plates;
        QString error;
    };
    m_platesJob = m_jobs.run(
        [list = engine().listPlates, file = m_file, page = m_page](const JobControl &job) {
            Listed listed;
            std::string error;
            if (!list || !list(file, page, &listed.plates, job.cancel, &error))
                listed.error = error.empty() ? tr8(texts::unknownReason) : shownText(error);
            return listed;
        },
        [this, page = m_page](Listed listed) { onPlatesListed(page, std::move(listed.plates), listed.error); });
}

void ReportWindow::onPlatesListed(int page, std::vector<std::string> plates, QString error)
{
    m_platesJob = 0;
    for (QCheckBox *box : m_plateBoxes)
        delete box;
    m_plateBoxes.clear();
    m_platesPage = page;
    if (!error.isEmpty()) {
        m_platesImagePage = page;
        m_platesImage = QImage();
        m_platesImageHow = platesArguments();
        m_platesError = tr8(texts::pageNotDrawn) + error;
        showPage(m_page);
        emit platesShown(page);
        return;
    }
    // A checkbox a plate, before the ink map's, in the tool's order.
    QWidget *previous = m_platesButton;
    for (std::size_t i = 0; i < plates.size(); ++i) {
        const QString name = QString::fromStdString(plates[i]);
        auto *box = new QCheckBox(name, m_platesRow);
        box->setObjectName(QStringLiteral("plate:") + name);
        box->setAccessibleName(tr8(texts::plateName).arg(name));
        box->setChecked(true);
        box->setEnabled(!m_inkMapBox->isChecked());
        m_platesLayout->insertWidget(int(i), box);
        box->show(); // the row is shown already
        connect(box, &QCheckBox::toggled, this, &ReportWindow::drawPlates);
        setTabOrder(previous, box);
        previous = box;
        m_plateBoxes.push_back(box);
    }
    if (!m_plateBoxes.empty())
        setTabOrder(m_plateBoxes.back(), m_inkMapBox);
    emit platesListed(page);
    drawPlates();
}

std::vector<std::string> ReportWindow::platesArguments() const
{
    if (m_inkMapBox->isChecked()) {
        std::vector<std::string> how = selectionArguments(m_selection);
        how.push_back("--ink-map");
        return how;
    }
    std::string list;
    for (const QCheckBox *box : m_plateBoxes)
        if (box->isChecked()) {
            if (!list.empty())
                list += ',';
            list += box->text().toStdString();
        }
    return { "--plates", list };
}

void ReportWindow::drawPlates()
{
    if (!m_platesButton->isChecked() || m_platesPage != m_page || m_closing)
        return;
    m_jobs.drop(m_platesJob);
    m_platesJob = 0;
    const std::vector<std::string> how = platesArguments();
    if (how.size() == 2 && how[0] == "--plates" && how[1].empty()) {
        m_platesImagePage = m_page;
        m_platesImageHow = how;
        m_platesImage = QImage();
        m_platesError = tr8(texts::noPlateChosen);
        showPage(m_page);
        emit platesShown(m_page);
        return;
    }
    struct Drawn {
        QImage image;
        QString error;
    };
    m_platesJob = m_jobs.run(
        [render = engine().renderPlates, file = m_file, page = m_page, how,
         pixelsPerMm = PageView::actualSizePixelsPerMm(this)](const JobControl &job) {
            Drawn drawn;
            pdf_check::RgbImage rgb;
            std::string error;
            if (render && render(file, page, pixelsPerMm, how, &rgb, job.cancel, &error))
                drawn.image = saved_report::imageOf(rgb);
            else
                drawn.error = error.empty() ? tr8(texts::unknownReason) : shownText(error);
            return drawn;
        },
        [this, page = m_page, how](Drawn drawn) {
            m_platesJob = 0;
            m_platesImagePage = page;
            m_platesImageHow = how;
            m_platesImage = drawn.image;
            m_platesError = drawn.error.isEmpty() ? QString() : tr8(texts::pageNotDrawn) + drawn.error;
            if (page == m_page)
                showPage(page);
            emit platesShown(page);
        });
}

// A page waiting already is moved, not added twice: with 3, 5, 7 queued, asking for 5 first gives
// 5, 3, 7.
void ReportWindow::requestRender(int page, bool first)
{
    if (std::find(m_renderQueue.begin(), m_renderQueue.end(), page) != m_renderQueue.end())
        m_renderQueue.erase(std::find(m_renderQueue.begin(), m_renderQueue.end(), page));
    if (first)
        m_renderQueue.push_front(page);
    else
        m_renderQueue.push_back(page);
    renderNext();
}

void ReportWindow::renderNext()
{
    if (m_jobs.isRunning(m_renderJob) || m_closing)
        return;
    while (!m_renderQueue.empty()
           && (m_rendered.count(m_renderQueue.front()) || m_renderErrors.count(m_renderQueue.front())))
        m_renderQueue.pop_front();
    if (m_renderQueue.empty()) {
        holdThumbnails();
        return;
    }
    const int page = m_renderQueue.front();
    m_renderQueue.pop_front();
    struct Drawn {
        QImage image;
        QString error;
    };
    m_renderJob = m_jobs.run(
        [render = engine().renderPage, file = m_file, page,
         pixelsPerMm = PageView::actualSizePixelsPerMm(this)](const JobControl &job) {
            std::string error;
            Drawn drawn { drawPage(render, file, page, pixelsPerMm, job.cancel, &error), shownText(error) };
            if (drawn.image.isNull() && drawn.error.isEmpty())
                drawn.error = tr8(texts::unknownReason);
            return drawn;
        },
        [this, page](Drawn drawn) { onRendered(page, drawn.image, drawn.error); });
    holdThumbnails();
}

void ReportWindow::onRendered(int page, QImage image, QString error)
{
    if (image.isNull())
        m_renderErrors[page] = error;
    else
        m_rendered[page] = image;
    if (page == m_page)
        showPage(page);
}

void ReportWindow::chooseAndSaveReport()
{
    const QString suggested = tr8(texts::reportFilePrefix) + displayName(m_file.stem()) + QStringLiteral(".pdf");
    const QString path = chooseFileToSave(this, FileDialog::SaveReport, tr8(texts::saveReportTitle), suggested);
    if (path.isEmpty() || !mayReplace(this, path))
        return;
    saveReport(path);
}

namespace {

// The pages the window has not drawn, drawn for the report at its own
// resolution, as many at once as there are rendering processes. A page
// that cannot be drawn is left out: its sheet says so. They are drawn
// inside the save's own job, so that a window destroyed meanwhile still
// writes the report whole.
void drawForReport(ReportContents &contents, const std::filesystem::path &file, const std::vector<int> &pages,
                   const decltype(Engine::renderPage) &render, const JobControl &job)
{
    std::vector<QImage> images(pages.size());
    std::atomic<int> drawn { 0 };
    QThreadPool pool;
    pool.setMaxThreadCount(ProcessSlots::shared().size());
    for (std::size_t i = 0; i < pages.size(); ++i)
        pool.start([&, i] {
            if (job.cancel->load())
                return;
            const int page = pages[i];
            const double pixelsPerMm = picturePixelsPerMm(contents.report.pages[std::size_t(page - 1)]);
            images[i] = drawPage(render, file, page, pixelsPerMm, job.cancel);
            job.progress(++drawn, 0);
        });
    pool.waitForDone();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (!images[i].isNull())
            contents.rendered[pages[i]] = images[i];
}

} // namespace

void ReportWindow::saveReport(const QString &path)
{
    if (isSaving() || isChecking() || path.isEmpty())
        return;
    ReportContents contents { m_report, verdictLine(), m_selection, {}, QDateTime::currentDateTime() };
    std::vector<int> missing;
    for (int page : pagesWithFaults(m_report)) {
        if (const auto it = m_rendered.find(page); it != m_rendered.end())
            contents.rendered[page] = it->second;
        else
            missing.push_back(page);
    }
    m_saveSteps = int(missing.size());
    m_saving = true;
    m_progress->setFormat(tr8(texts::savingFormat));
    m_progress->setAccessibleName(tr8(texts::savingName));
    showSaveProgress(0, 0);
    m_progress->show();
    m_cancelButton->show();
    m_cancelButton->setEnabled(true);
    m_saveButton->setEnabled(false);

    m_saveJob = m_jobs.run(
        [path, missing, file = m_file, render = engine().renderPage,
         contents = std::move(contents)](const JobControl &job) {
            ReportContents all = contents;
            drawForReport(all, file, missing, render, job);
            WriteControl control;
            control.cancel = job.cancel;
            control.progress = job.progress;
            return writeAtomically(
                path, [&](QIODevice &device) { return writeReportPdf(device, all, control); }, job.cancel);
        },
        [this](SaveOutcome outcome) { onSaved(outcome.saved, outcome.cancelled, outcome.failure); },
        [this](int done, int count) { showSaveProgress(done, count); });
}

bool ReportWindow::isSaving() const
{
    return m_saving;
}

void ReportWindow::cancelSave()
{
    if (!isSaving())
        return;
    m_jobs.cancel(m_saveJob);
    m_cancelButton->setEnabled(false);
}

// Drawing the pages, then writing the sheets (count known once they
// begin): one bar for both.
void ReportWindow::showSaveProgress(int done, int count)
{
    if (!isSaving())
        return;
    // With 3 pages to draw the range is 0 to 4, and two drawn give 2. Once 5 sheets are known it
    // is 0 to 8, and the first sheet gives 4. The extra step keeps the bar from being full before
    // the sheets, and from the moving form when nothing needs drawing.
    if (count == 0) {
        m_progress->setRange(0, m_saveSteps + 1);
        m_progress->setValue(done);
    } else {
        m_progress->setRange(0, m_saveSteps + count);
        m_progress->setValue(m_saveSteps + done);
    }
}

void ReportWindow::onSaved(bool ok, bool cancelled, const QString &failure)
{
    m_saving = false;
    m_progress->setFormat(tr8(texts::progressFormat));
    m_progress->setAccessibleName(tr8(texts::progressName));
    if (!isChecking()) {
        m_progress->hide();
        m_cancelButton->hide();
        m_saveButton->setEnabled(true);
    }
    // A window closed meanwhile is gone from the screen: its owner says it.
    sayNotSaved(isVisible() ? this : parentWidget(), { ok, cancelled, failure });
    emit saved(ok);
    if (std::exchange(m_checkAfterSave, false) && !m_closing)
        checkAgain();
    finishIfClosing();
}

void ReportWindow::closeEvent(QCloseEvent *event)
{
    m_closing = true;
    // A save goes on to its end: it draws its own pages.
    m_jobs.drop(m_checkJob);
    m_jobs.drop(m_renderJob);
    m_jobs.drop(m_platesJob);
    m_thumbnails->cancel();
    event->accept();
    hide();
    finishIfClosing();
}

void ReportWindow::keyPressEvent(QKeyEvent *event)
{
    // A plain QWidget does not close on Esc as a dialog does. Esc with a modifier goes on to the
    // base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReportWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Placed at the first showing alone, so a window shown again stays where it was moved.
    if (!std::exchange(m_placed, true))
        placeBesideOwner();
}

std::optional<QMargins> ReportWindow::expectedFrame(QWidget *owner)
{
    static const std::optional<QMargins> frame = [owner] {
        // A window of the same kind: owned by the main window, resizable.
        QWidget standIn(owner, Qt::Window);
        return platform::expectedFrame(standIn);
    }();
    return frame;
}

// Both in view, so that the report is read against the conditions it
// names; the lists stay in reach for "Проверить снова".
void ReportWindow::placeBesideOwner()
{
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen *screen = owner ? owner->screen() : nullptr;
    if (!owner || !owner->isVisible() || !screen)
        return;
    const QRect main = owner->frameGeometry();
    // A window that can be resized may have a thicker frame than the main
    // window's, which stands in where the window manager does not say.
    const QRect client = owner->geometry();
    const QMargins ownerFrame(client.left() - main.left(), client.top() - main.top(),
                              main.right() - client.right(), main.bottom() - client.bottom());
    const QSize border = size().grownBy(expectedFrame(owner).value_or(ownerFrame)) - size();
    QRect kept = keptInView(owner);
    if (!kept.isEmpty()) {
        kept.moveTopLeft(owner->mapToGlobal(kept.topLeft()));
        // The frame's edge beside the lists is theirs too.
        if (kept.left() == owner->mapToGlobal(QPoint()).x())
            kept.setLeft(main.left());
    }
    int earlier = 0;
    for (const ReportWindow *report : owner->findChildren<ReportWindow *>(Qt::FindDirectChildrenOnly))
        earlier += report != this && report->isVisible();
    const int leastWidth = std::max(minimumSizeHint().width(), kLeastUsefulWidth) + border.width();
    const QRect frame = reportFrame(
        { main, kept, size() + border, leastWidth, screen->availableGeometry(), earlier });
    resize(frame.size() - border);
    if (platform::placesTopLevelWindows())
        platform::moveFrame(*this, frame.topLeft());
}

void ReportWindow::finishIfClosing()
{
    if (m_closing && m_jobs.running() == 0 && !m_thumbnails->isBusy() && !isSaving())
        deleteLater();
}

} // namespace check_window
