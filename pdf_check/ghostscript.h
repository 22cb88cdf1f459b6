#pragma once

// Ghostscript as a separate process: found on PATH, started in its own
// process group inside a private folder, watched for page files, ended with
// its whole group on a time limit or a cancel. Used by render.cpp only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pdf_check::gs {

// A folder only this user can enter, removed with all it holds on
// destruction. Ghostscript's own temporary files go there too. Its name
// holds the pid of its run and it is locked while it lives, so that the
// first folder made by a later run removes those of runs that were killed.
class PrivateFolder {
public:
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    bool isValid() const { return !m_path.empty(); }
    const std::filesystem::path &path() const { return m_path; }
    // errno of the step that failed, when it is not valid.
    int error() const { return m_error; }

private:
    std::filesystem::path m_path;
    int m_lock = -1;
    int m_error = 0;
};

// The executable named "gs" on PATH, as a shell would find it.
std::optional<std::filesystem::path> findGhostscript();

// The name, in the private folder, of a copy of ours that Ghostscript reads
// instead of the customer's file.
inline constexpr const char *kCopyName = "input.pdf";

// How Ghostscript names its input: the descriptor of the job, never a name
// that could be looked up again (a file renamed over, a search path).
inline constexpr const char *kInputArgument = "/dev/fd/3";

// The file opened for Ghostscript to read: without waiting on a FIFO, a
// regular file only, at a descriptor clear of the standard ones. Returns -1
// with errno set (ENXIO for a file that is not regular).
int openInput(const std::filesystem::path &file);

// Of what Ghostscript printed, the line that says what went wrong: the last
// "Error: ..." line, or else the last line that is not its closing
// "Unrecoverable error"; control characters and bytes beyond ASCII become
// "?", and the line is cut to a sentence's length.
std::string lastErrorLine(const std::string &output);

// Of what Ghostscript printed while it drew a page, the last line that
// speaks of an error, as lastErrorLine gives it; empty when none does.
std::string pageErrorLine(const std::string &said);

enum class Outcome { Done, Missing, NotStarted, Crashed, Failed, TimedOut, NoPage, Cancelled };

struct Job {
    std::vector<std::string> arguments; // after the executable's name
    int input = -1; // open for reading: the child's descriptor 3
    int firstPage = 1;
    int lastPage = 1;
    // Ghostscript writes page i of the job (from 1) as prefix, i, suffix; the
    // arguments name the same pattern with %d.
    std::string outputPrefix;
    std::string outputSuffix;
    int niceness = 0;
    int pageTimeoutSeconds = 60;
};

struct JobResult {
    Outcome outcome = Outcome::Done;
    int pagesDone = 0;
    int exitCode = 0; // when Failed
    int signal = 0; // when Crashed
    int startError = 0; // errno, when NotStarted
    bool refused = false; // the consumer refused a page, and the process then failed
    std::string output; // the end of what the process printed, for diagnosis
    std::string lastError; // the line of output that says what went wrong, if any
};

// Called with the page number, the path of its finished file, which the
// callee may move or delete, and what the process printed while it drew the
// page. Returning false stops the job.
using PageFile = std::function<bool(int page, const std::filesystem::path &file, const std::string &said)>;

// Runs one Ghostscript process in folder and hands over each page file as
// soon as it is closed with something in it, the next one is begun or the
// process has ended; shouldStop is asked every few tens of milliseconds.
// Returns, or throws what onPage throws, only when no process of the group
// is left running.
JobResult runJob(const std::filesystem::path &executable, const PrivateFolder &folder, const Job &job,
                 const PageFile &onPage, const std::function<bool()> &shouldStop);

} // namespace pdf_check::gs
