#pragma once

// Which optional content a conforming reader prints: the default
// configuration's states (/BaseState, /ON, /OFF), then its automatic states
// for the Print event, each listed group taking the state its usage
// recommends. The content walk skips what is off; the render hands
// Ghostscript a private copy wherever Ghostscript 10.0 would print something
// else, since it reads the default configuration alone and ignores the /OC of
// form XObjects and annotations.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <filesystem>
#include <map>
#include <vector>

namespace pdf_check {

class OptionalContent {
public:
    enum class Event { None, Print };

    // The states of the document's groups for the event: Event::None is the
    // default configuration alone, as Ghostscript takes it.
    explicit OptionalContent(QPDF &pdf, Event event = Event::Print);

    // Whether content marked with oc is shown: oc is a group, a membership
    // dictionary (/OCGs with /P, or a /VE expression), or null for content
    // that is not optional.
    bool isVisible(QPDFObjectHandle oc) const;

    bool hasConfiguration() const { return m_configured; }
    // Whether every group of either is in the same state in both.
    bool sameStates(const OptionalContent &other) const;

    // Makes these states the default configuration's, with no automatic
    // states left to apply; the groups of alsoOff are added, off.
    void writeAsDefault(QPDF &pdf, const std::vector<QPDFObjectHandle> &alsoOff = {}) const;

private:
    bool isGroupOn(QPDFObjectHandle group) const;
    bool expression(QPDFObjectHandle ve, int depth, bool *value) const;

    bool m_configured = false;
    bool m_baseOn = true;
    std::map<QPDFObjGen, bool> m_on; // the groups the file names
    std::vector<QPDFObjectHandle> m_groups; // the same, in the file's order
};

enum class PrintedCopy { NotNeeded, Written, Failed };

// Reads file (never writes it) and, when Ghostscript would print its optional
// content otherwise than a conforming reader, writes to copy the file changed
// so that it prints the same: the default configuration holds the print
// states, a form that is off is emptied, an annotation that is off loses its
// Print flag, a membership with a visibility expression or without a group
// becomes one of a group that is always off. A file qpdf cannot read needs
// no copy: Ghostscript tells what is wrong with it.
PrintedCopy writePrintedCopy(const std::filesystem::path &file, const std::filesystem::path &copy);

} // namespace pdf_check
