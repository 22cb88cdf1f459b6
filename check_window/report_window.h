#pragma once

#include <QWidget>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>

#include "check_window/check_window.h"
#include "check_window/jobs.h"
#include "pdf_check/summary.h"

class QButtonGroup;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace check_window {

class FixAction;
class PageView;
class Thumbnails;

// One window per checked file, not modal. The check and the drawing of its
// pages run on threads of their own through the engine; closing the window
// cancels both and the window goes once they have ended.
class ReportWindow : public QWidget {
    Q_OBJECT
public:
    ReportWindow(QWidget *owner, std::filesystem::path file, SelectionSource selection);
    ~ReportWindow() override;

    // Checks the file for the given selection, from the start.
    void startCheck(const layout_rules::Selection &selection);
    bool isChecking() const { return m_checking; }
    // From "Сохранить отчёт…" until the file is written, failed or cancelled.
    bool isSaving() const;
    void cancelCheck();
    void checkAgain();
    void chooseAndSaveReport();
    void saveReport(const QString &path);
    void cancelSave();

    void showPage(int page);
    int currentPage() const { return m_page; }
    const pdf_check::Report &report() const { return m_report; }
    QString verdictLine() const;
    PageView *pageView() const { return m_view; }
    QPushButton *platesButton() const { return m_platesButton; }
    const std::vector<QCheckBox *> &plateBoxes() const { return m_plateBoxes; }
    QCheckBox *inkMapBox() const { return m_inkMapBox; }
    // Shows another file's report, made elsewhere: the corrected copy's.
    void showReport(std::filesystem::path file, pdf_check::Report report);
    FixAction *fixAction() const { return m_fix; }

    // The frame the window manager puts around a report window, asked once
    // a run; none where no window manager answers. Asked before a dialog
    // opens: just after one closes, it may answer later than the program
    // waits.
    static std::optional<QMargins> expectedFrame(QWidget *owner);

signals:
    void checkFinished();
    void pageShown(int page);
    void saved(bool ok);
    // "Краски": the page's plates have their checkboxes; the picture of the
    // chosen plates or the ink map is shown, or why not.
    void platesListed(int page);
    void platesShown(int page);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void showHeader();
    void fillTable();
    // The number of a row that has a place, counted over those rows.
    int placeNumber(std::size_t row) const;
    void fillPageList();
    void drawThumbnailsInView();
    void holdThumbnails();
    void fillSummary();
    void placeBesideOwner();
    void explain(pdf_check::summary::Explanation explanation);
    void onProgress(int done, int count);
    void onFinished(pdf_check::Report report);
    void onFindingChosen(QTreeWidgetItem *item);
    void requestRender(int page, bool first);
    void renderNext();
    void onRendered(int page, QImage image, QString error);
    // "Краски": the page's plates, those chosen drawn as printed, or its ink
    // map, in place of the drawing.
    void showPlates(bool on);
    // Of another report or selection: listed and drawn again when shown.
    void forgetPlates();
    void listPlates();
    void onPlatesListed(int page, std::vector<std::string> plates, QString error);
    void drawPlates();
    std::vector<std::string> platesArguments() const;
    void finishIfClosing();
    void showSaveProgress(int done, int count);
    void onSaved(bool ok, bool cancelled, const QString &failure);

    std::filesystem::path m_file;
    SelectionSource m_selectionSource;
    layout_rules::Selection m_selection;
    layout_rules::Conditions m_conditions;
    pdf_check::Report m_report;
    std::vector<pdf_check::summary::Row> m_rows;
    bool m_placed = false;
    bool m_checking = false;
    bool m_cancelled = false;
    bool m_closing = false;
    int m_page = 0;
    int m_currentFinding = -1;

    Jobs m_jobs;
    Jobs::Id m_checkJob = 0;
    Jobs::Id m_renderJob = 0;
    std::deque<int> m_renderQueue;
    std::map<int, QImage> m_rendered;
    std::map<int, QString> m_renderErrors;
    bool m_saving = false;
    int m_saveSteps = 0; // pages the save draws itself
    Jobs::Id m_saveJob = 0;
    bool m_checkAfterSave = false;

    QLabel *m_fileLabel = nullptr;
    QLabel *m_pagesLabel = nullptr;
    QLabel *m_selectionLabel = nullptr;
    QLabel *m_verdictLabel = nullptr;
    QWidget *m_actions = nullptr; // what to do, a sentence a line
    QWidget *m_findingsPane = nullptr;
    QWidget *m_emptySpace = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QTreeWidget *m_table = nullptr;
    QListWidget *m_pageList = nullptr;
    Thumbnails *m_thumbnails = nullptr;
    PageView *m_view = nullptr;
    QPushButton *m_fitButton = nullptr;
    QPushButton *m_actualSizeButton = nullptr;
    QPushButton *m_platesButton = nullptr;
    QWidget *m_platesRow = nullptr;
    QHBoxLayout *m_platesLayout = nullptr;
    std::vector<QCheckBox *> m_plateBoxes;
    QCheckBox *m_inkMapBox = nullptr;
    Jobs::Id m_platesJob = 0;
    int m_platesPage = 0; // the page m_plateBoxes are of
    // The plates' picture, and the page and arguments it was drawn with.
    QImage m_platesImage;
    QString m_platesError;
    int m_platesImagePage = 0;
    std::vector<std::string> m_platesImageHow;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_againButton = nullptr;
    FixAction *m_fix = nullptr;
};

} // namespace check_window
