#pragma once

// The jobs of the server: each a folder of its own under the work folder,
// named by a random 128-bit id that is also the job's id, so that an id is
// the only way to a job's files and cannot be guessed. Checks run in
// prepress-check as children, a bounded number at once, the rest in a
// bounded queue; a job nobody asked about for a while, or older than its
// lifetime, is cancelled and removed.

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace web {

using Clock = std::chrono::steady_clock;

struct JobsConfig {
    std::filesystem::path root; // the work folder, ours alone
    std::filesystem::path tool; // prepress-check
    // Two hex digits before every id, when several instances serve one site
    // behind a proxy that routes a job's requests by them; empty for one.
    std::string instance;
    int maxChecks = 1; // tasks running at once
    int queue = 0; // tasks waiting beyond them
    int processSlots = 1; // rendering processes of all checks together
    std::chrono::seconds abandonAfter { 30 };
    std::chrono::seconds lifetime { 3600 };
    std::chrono::seconds checkTimeLimit { 1800 };
};

enum class Task { Check, Fix, Report };
enum class State { Uploading, Queued, Running, Done, Failed };

struct Job {
    std::string id;
    std::filesystem::path folder;
    std::string name; // the download names' stem, made safe
    Clock::time_point created, seen;
    Task task = Task::Check;
    State state = State::Uploading;
    std::vector<std::string> selection; // prepress-check's words
    int pages = 0, done = 0;
    std::string error;
    nlohmann::json report; // the last check's, null before
    nlohmann::json copyReport; // the corrected copy's
    bool copyReady = false, savedReportReady = false;
    std::atomic<bool> cancel { false };
    bool removed = false;
    bool receiving = false; // its file is coming in
    bool running = false; // a child works in the folder
    int childPid = 0;
};

// The upload as the page sends it and the files a job keeps.
inline constexpr char uploadName[] = "upload.pdf";
inline constexpr char copyName[] = "copy.pdf";
inline constexpr char savedReportName[] = "report.pdf";

class Jobs {
public:
    explicit Jobs(JobsConfig config);
    ~Jobs();
    Jobs(const Jobs &) = delete;
    Jobs &operator=(const Jobs &) = delete;

    // Empties the work folder, making it when missing; false with the reason
    // when it is not a folder of this user's alone.
    static bool prepareRoot(const std::filesystem::path &root, std::string *why);

    // A new job waiting for its file; nothing when the queue is full.
    std::shared_ptr<Job> open(std::vector<std::string> selection, std::string name);
    std::shared_ptr<Job> find(const std::string &id); // marks it seen
    // The file begins to come; false when the job takes none now.
    bool receive(const std::shared_ptr<Job> &job);
    // The file has come whole, and the check goes in the queue; or it has
    // not, and the job is removed.
    void received(const std::shared_ptr<Job> &job, bool whole);
    // Another task for the job's file; false when the queue is full or a
    // task of the job is still under way.
    bool start(const std::shared_ptr<Job> &job, Task task, std::optional<std::vector<std::string>> selection);
    // Cancels what runs and removes the job and its folder.
    void remove(const std::shared_ptr<Job> &job);

    // A download of the job's, made and not yet fetched.
    enum class Download { Copy, SavedReport };
    bool ready(const std::shared_ptr<Job> &job, Download which);
    void fetched(const std::shared_ptr<Job> &job, Download which);

    // The job's state for the page, as JSON.
    std::string status(const std::shared_ptr<Job> &job);

    // A page drawing's process: one slot of the shared pool, which a check
    // never takes the last of.
    class Slot {
    public:
        explicit Slot(Jobs &jobs);
        ~Slot();
        Slot(const Slot &) = delete;
        Slot &operator=(const Slot &) = delete;

    private:
        Jobs &m_jobs;
        int m_count;
    };

    const JobsConfig &config() const { return m_config; }
    // Jobs open, for the tests' and benchmarks' look at what is left.
    int count();

private:
    void work();
    void reap();
    void runTask(const std::shared_ptr<Job> &job, Task task, int slots);
    int takeSlots(bool forCheck, const std::atomic<bool> *cancel);
    void giveSlots(int count);
    int busyLocked() const;
    void removeLocked(const std::shared_ptr<Job> &job);

    JobsConfig m_config;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, std::shared_ptr<Job>> m_jobs;
    std::deque<std::shared_ptr<Job>> m_queue;
    int m_running = 0;
    int m_uploading = 0;
    int m_freeSlots = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
    std::thread m_reaper;
};

// 128 random bits from getrandom as 32 lower-case hex digits.
std::string randomId();
// The instance's tag and 32 lower-case hex digits: the only ids a path is
// built from.
bool isJobId(const std::string &text, const std::string &instance);

} // namespace web
