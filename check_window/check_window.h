#pragma once

// The PDF check in the window: starting a check from the main window (its
// file dialog or files dropped on it), the report window that shows every
// condition on the page, and the template PDF for the selection. The main
// window calls in here with a function that reads its selection from the
// controls; nothing here keeps a selection, touches the main window's
// controls or changes its schematic. The reading and measuring of a file,
// its page drawings and the template are prepress-check's, run as a child
// process (child_process.h) whose JSON is read back into the report: a
// hostile file takes down that process, never the window, and the window's
// process maps no qpdf. What runs off the GUI thread is a job (jobs.h),
// whose result comes back on it or not at all. Only this folder shows
// widgets.

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "layout_rules/conditions.h"
#include "pdf_check/check_values.h"
#include "pdf_check/report.h"

class QImage;
class QMimeData;
class QRect;
class QWidget;

namespace check_window {

using SelectionSource = std::function<layout_rules::Selection()>;
// Sets the main window's lists to a selection: "Проверить для: …" does, then
// checks again. Empty until the main window gives one.
using SelectionSetter = std::function<void(const layout_rules::Selection &)>;
void setSelectionSetter(SelectionSetter setter);

// What the windows run on other threads. Production runs prepress-check
// with its share of the pool of rendering processes; tests put in their own.
struct Engine {
    std::function<pdf_check::Report(const std::filesystem::path &file, const layout_rules::Selection &selection,
                                    const pdf_check::Progress &progress, const std::atomic<bool> *cancel)>
        check;
    std::function<bool(const std::filesystem::path &file, int page, double pixelsPerMm, pdf_check::RgbImage *image,
                       const std::atomic<bool> *cancel, std::string *error)>
        renderPage;
    // The page's plates by name: C, M, Y, K, then its spot colours.
    std::function<bool(const std::filesystem::path &file, int page, std::vector<std::string> *plates,
                       const std::atomic<bool> *cancel, std::string *error)>
        listPlates;
    // The page drawn as --draw draws it with more of the tool's arguments:
    // "--plates" and a list, or a selection and "--ink-map".
    std::function<bool(const std::filesystem::path &file, int page, double pixelsPerMm,
                       const std::vector<std::string> &how, pdf_check::RgbImage *image,
                       const std::atomic<bool> *cancel, std::string *error)>
        renderPlates;
};
const Engine &engine();
// An empty member keeps the production one.
void setEngine(Engine replacement);
// The page drawn by render, as an image; null when none came, with the
// reason in error when asked.
QImage drawPage(const decltype(Engine::renderPage) &render, const std::filesystem::path &file, int page,
                double pixelsPerMm, const std::atomic<bool> *cancel, std::string *error = nullptr);

// Shows the refusal of a selection the rules refuse, as the rules show it,
// and returns false; true for a selection that can be checked.
bool checkable(QWidget *owner, const layout_rules::Selection &selection);

// "Проверить PDF…": Qt's own file dialog, several files at once.
void chooseAndCheck(QWidget *owner, const SelectionSource &selection);
// Opens a report window and starts its check for the standing selection;
// "Проверить снова" there asks the source for the selection of that moment.
void checkFile(QWidget *owner, const std::filesystem::path &file, const layout_rules::Selection &standing,
               const SelectionSource &selection);

// The part of the main window, in its own pixels, that its report windows
// leave in view: its lists and buttons (report_place.h).
void keepInView(QWidget *owner, const QRect &part);
QRect keptInView(const QWidget *owner);

// Drops: accepted when at least one local file begins with %PDF.
bool dropHasPdf(const QMimeData *data);
void dropFiles(QWidget *owner, const QMimeData *data, const SelectionSource &selection);

// "Шаблон PDF…"
void saveTemplate(QWidget *owner, const layout_rules::Selection &selection);

} // namespace check_window
