#include "web/jobs.h"

#include <malloc.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "web/child.h"
#include "web/texts.h"

namespace web {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds reapEvery { 250 };

std::string fill(const char *pattern, long long value)
{
    std::string text = pattern;
    if (const std::size_t at = text.find("{}"); at != std::string::npos)
        text.replace(at, 2, std::to_string(value));
    return text;
}

const char *stateName(State state)
{
    switch (state) {
    case State::Uploading:
        return "uploading";
    case State::Queued:
        return "queued";
    case State::Running:
        return "running";
    case State::Done:
        return "done";
    case State::Failed:
        return "failed";
    }
    return "failed";
}

const char *taskName(Task task)
{
    return task == Task::Fix ? "fix" : task == Task::Report ? "report" : "check";
}

// "pages N", then "done K".
std::optional<int> progressValue(std::string_view line, std::string_view word)
{
    if (!line.starts_with(word))
        return std::nullopt;
    int n = 0;
    const std::string_view rest = line.substr(word.size());
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    if (error != std::errc() || end != rest.data() + rest.size() || n < 0)
        return std::nullopt;
    return n;
}

// The one sentence for a child that gave nothing to read.
std::string failureOf(const ChildResult &result, std::chrono::seconds limit)
{
    switch (result.ending) {
    case ChildResult::NotStarted:
        return texts::toolMissing;
    case ChildResult::TooMuchOutput:
        return texts::toolTooMuch;
    case ChildResult::TimedOut:
        return fill(texts::toolTimedOut, std::max<long long>(1, limit.count() / 60));
    case ChildResult::Signalled:
        return fill(texts::toolSignal, result.code);
    case ChildResult::Exited:
    case ChildResult::Cancelled:
        break;
    }
    return fill(texts::toolStatus, result.code);
}

// The tool's report of its one file: its JSON array's object.
nlohmann::json reportOf(const std::string &out)
{
    nlohmann::json all = nlohmann::json::parse(out, nullptr, false);
    if (all.is_array() && !all.empty() && all.front().is_object())
        return std::move(all.front());
    return nullptr;
}

void removeFolder(const fs::path &folder)
{
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

} // namespace

std::string randomId()
{
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            std::abort(); // no id without the kernel's randomness
        got += std::size_t(n);
    }
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        id += digits[b >> 4];
        id += digits[b & 15];
    }
    return id;
}

bool isJobId(const std::string &text, const std::string &instance)
{
    return text.size() == instance.size() + 32 && text.starts_with(instance)
        && std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool Jobs::prepareRoot(const fs::path &root, std::string *why)
{
    if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) {
        *why = "cannot make " + root.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::lstat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        *why = root.string() + " is not a folder of this user's";
        return false;
    }
    if ((info.st_mode & 0077) != 0 && ::chmod(root.c_str(), 0700) != 0) {
        *why = root.string() + " is open to others";
        return false;
    }
    // What an earlier run left: no job outlives its server.
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(root, error))
        removeFolder(entry.path());
    if (error) {
        *why = "cannot read " + root.string() + ": " + error.message();
        return false;
    }
    return true;
}

Jobs::Jobs(JobsConfig config) : m_config(std::move(config)), m_freeSlots(std::max(1, m_config.processSlots))
{
    m_config.processSlots = m_freeSlots;
    for (int i = 0; i < std::max(1, m_config.maxChecks); ++i)
        m_workers.emplace_back([this] { work(); });
    m_reaper = std::thread([this] { reap(); });
}

Jobs::~Jobs()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (auto &[id, job] : m_jobs)
            job->cancel = true;
    }
    m_changed.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
    m_reaper.join();
    std::lock_guard lock(m_mutex);
    for (auto &[id, job] : m_jobs)
        removeFolder(job->folder);
    m_jobs.clear();
}

int Jobs::busyLocked() const
{
    int busy = m_running;
    for (const auto &[id, job] : m_jobs)
        busy += job->state == State::Uploading || job->state == State::Queued;
    return busy;
}

std::shared_ptr<Job> Jobs::open(std::vector<std::string> selection, std::string name)
{
    std::lock_guard lock(m_mutex);
    if (m_stopping || busyLocked() >= m_config.maxChecks + m_config.queue)
        return nullptr;
    auto job = std::make_shared<Job>();
    job->id = m_config.instance + randomId();
    job->folder = m_config.root / job->id;
    if (::mkdir(job->folder.c_str(), 0700) != 0)
        return nullptr;
    job->name = std::move(name);
    job->selection = std::move(selection);
    job->created = job->seen = Clock::now();
    m_jobs[job->id] = job;
    return job;
}

std::shared_ptr<Job> Jobs::find(const std::string &id)
{
    if (!isJobId(id, m_config.instance))
        return nullptr;
    std::lock_guard lock(m_mutex);
    const auto found = m_jobs.find(id);
    if (found == m_jobs.end())
        return nullptr;
    found->second->seen = Clock::now();
    return found->second;
}

bool Jobs::receive(const std::shared_ptr<Job> &job)
{
    std::lock_guard lock(m_mutex);
    if (job->removed || job->state != State::Uploading || job->receiving)
        return false;
    job->receiving = true;
    return true;
}

void Jobs::received(const std::shared_ptr<Job> &job, bool whole)
{
    {
        std::lock_guard lock(m_mutex);
        job->receiving = false;
        if (!whole || job->removed) {
            // Removed while it came in, its folder waited for the upload's end.
            job->removed = false;
            removeLocked(job);
            removeFolder(job->folder);
            return;
        }
        job->task = Task::Check;
        job->state = State::Queued;
        job->seen = Clock::now();
        m_queue.push_back(job);
    }
    m_changed.notify_all();
}

bool Jobs::start(const std::shared_ptr<Job> &job, Task task, std::optional<std::vector<std::string>> selection)
{
    {
        std::lock_guard lock(m_mutex);
        if (job->removed || job->state == State::Uploading || job->state == State::Queued
            || job->state == State::Running || busyLocked() >= m_config.maxChecks + m_config.queue)
            return false;
        if (selection)
            job->selection = std::move(*selection);
        job->task = task;
        job->state = State::Queued;
        job->error.clear();
        job->pages = job->done = 0;
        job->cancel = false;
        m_queue.push_back(job);
    }
    m_changed.notify_all();
    return true;
}

void Jobs::removeLocked(const std::shared_ptr<Job> &job)
{
    if (job->removed)
        return;
    job->removed = true;
    job->cancel = true;
    m_jobs.erase(job->id);
    m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), job), m_queue.end());
    // A running child still reads the folder: its worker removes it after.
    if (!job->running && !job->receiving)
        removeFolder(job->folder);
}

void Jobs::remove(const std::shared_ptr<Job> &job)
{
    {
        std::lock_guard lock(m_mutex);
        removeLocked(job);
    }
    m_changed.notify_all();
    // A job's report is the largest thing the server holds; what it took
    // goes back to the system with it.
    ::malloc_trim(0);
}

bool Jobs::ready(const std::shared_ptr<Job> &job, Download which)
{
    std::lock_guard lock(m_mutex);
    return !job->running && (which == Download::Copy ? job->copyReady : job->savedReportReady);
}

void Jobs::fetched(const std::shared_ptr<Job> &job, Download which)
{
    std::lock_guard lock(m_mutex);
    (which == Download::Copy ? job->copyReady : job->savedReportReady) = false;
}

int Jobs::count()
{
    std::lock_guard lock(m_mutex);
    return int(m_jobs.size());
}

std::string Jobs::status(const std::shared_ptr<Job> &job)
{
    std::lock_guard lock(m_mutex);
    nlohmann::json out = { { "id", job->id },
                           { "state", stateName(job->state) },
                           { "task", taskName(job->task) },
                           { "pages", job->pages },
                           { "done", job->done },
                           { "error", job->error },
                           { "copyReady", job->copyReady },
                           { "savedReportReady", job->savedReportReady } };
    if (job->state == State::Queued) {
        const auto at = std::find(m_queue.begin(), m_queue.end(), job);
        out["position"] = at == m_queue.end() ? 0 : int(at - m_queue.begin()) + 1;
    }
    out["report"] = job->report;
    out["copyReport"] = job->copyReport;
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int Jobs::takeSlots(bool forCheck, const std::atomic<bool> *cancel)
{
    std::unique_lock lock(m_mutex);
    // A check leaves the last slot to the page drawings, as in the window.
    const int reserve = forCheck && m_config.processSlots > 1 ? 1 : 0;
    m_changed.wait(lock, [&] { return m_stopping || (cancel && *cancel) || m_freeSlots > reserve; });
    if (m_stopping || (cancel && *cancel))
        return 0;
    int wanted = 1;
    if (forCheck) {
        // Shared among the checks under way and waiting, so that a lone
        // check has them all and many have one each.
        const int usable = m_config.processSlots - reserve;
        wanted = std::max(1, usable / std::max(1, m_running + int(m_queue.size())));
    }
    const int taken = std::min(wanted, m_freeSlots - reserve);
    m_freeSlots -= taken;
    return taken;
}

void Jobs::giveSlots(int count)
{
    {
        std::lock_guard lock(m_mutex);
        m_freeSlots += count;
    }
    m_changed.notify_all();
}

Jobs::Slot::Slot(Jobs &jobs) : m_jobs(jobs), m_count(jobs.takeSlots(false, nullptr)) {}

Jobs::Slot::~Slot()
{
    m_jobs.giveSlots(m_count);
}

void Jobs::work()
{
    for (;;) {
        std::shared_ptr<Job> job;
        Task task;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            job = m_queue.front();
            m_queue.pop_front();
            task = job->task;
            job->state = State::Running;
            job->running = true;
            ++m_running;
        }
        const int slots = takeSlots(true, &job->cancel);
        if (slots > 0) {
            runTask(job, task, slots);
            giveSlots(slots);
        }
        bool removed;
        {
            std::lock_guard lock(m_mutex);
            --m_running;
            job->running = false;
            job->childPid = 0;
            removed = job->removed;
            if (!removed && job->state == State::Running)
                job->state = State::Failed;
        }
        if (removed)
            removeFolder(job->folder);
        m_changed.notify_all();
    }
}

void Jobs::runTask(const std::shared_ptr<Job> &job, Task task, int slots)
{
    const fs::path upload = job->folder / uploadName, copy = job->folder / copyName,
                   saved = job->folder / savedReportName;
    ChildRun run;
    run.program = m_config.tool;
    {
        std::lock_guard lock(m_mutex);
        run.arguments = job->selection;
        if (task == Task::Fix)
            job->copyReady = false;
        if (task == Task::Report)
            job->savedReportReady = false;
    }
    std::error_code ignored;
    fs::remove(task == Task::Fix ? copy : saved, ignored);
    if (task != Task::Report)
        run.arguments.push_back("--json");
    run.arguments.insert(run.arguments.end(), { "--jobs", std::to_string(slots) });
    // The tool tells the pages of a check; a copy's run has none to tell.
    if (task != Task::Fix)
        run.arguments.insert(run.arguments.end(), { "--progress-fd", std::to_string(progressDescriptor) });
    if (task == Task::Fix)
        run.arguments.insert(run.arguments.end(), { "--fix", copy.string() });
    if (task == Task::Report)
        run.arguments.insert(run.arguments.end(), { "--report", saved.string() });
    run.arguments.insert(run.arguments.end(), { "--", upload.string() });
    run.cancel = &job->cancel;
    run.timeLimit = m_config.checkTimeLimit;
    run.onStarted = [&](int pid) {
        std::lock_guard lock(m_mutex);
        job->childPid = pid;
    };
    run.onProgressLine = [&](std::string_view line) {
        std::lock_guard lock(m_mutex);
        if (const auto pages = progressValue(line, "pages "))
            job->pages = *pages;
        else if (const auto done = progressValue(line, "done "))
            job->done = std::min(*done, job->pages);
    };
    const ChildResult result = runLowered(run);

    std::lock_guard lock(m_mutex);
    if (job->removed || result.ending == ChildResult::Cancelled)
        return;
    job->state = State::Failed;
    const bool exited = result.ending == ChildResult::Exited && result.code >= 0 && result.code <= 2;
    if (!exited) {
        job->error = failureOf(result, m_config.checkTimeLimit);
        return;
    }
    if (task == Task::Report) {
        if (result.code <= 1 && fs::is_regular_file(saved, ignored)) {
            job->savedReportReady = true;
            job->state = State::Done;
        } else {
            job->error = lastErrorLine(result.err);
            if (job->error.empty())
                job->error = failureOf(result, m_config.checkTimeLimit);
        }
        return;
    }
    nlohmann::json report = reportOf(result.out);
    if (report.is_null()) {
        // 2 with no report is the tool's refusal of the run, in its words.
        job->error = result.code == 2 ? lastErrorLine(result.err) : std::string();
        if (job->error.empty())
            job->error = result.code == 2 ? failureOf(result, m_config.checkTimeLimit) : texts::toolUnreadable;
        return;
    }
    job->state = State::Done;
    // The page knows the file by the name it gave, never by the server's.
    report["file"] = job->name + ".pdf";
    if (report["copy"].is_object())
        report["copy"]["path"] = job->name + "-исправлено.pdf";
    if (task == Task::Check) {
        job->report = std::move(report);
        job->copyReport = nullptr;
        return;
    }
    const nlohmann::json &written = report["copy"]["written"];
    job->copyReady = written.is_boolean() && written.get<bool>() && fs::is_regular_file(copy, ignored);
    job->copyReport = std::move(report);
}

void Jobs::reap()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        m_changed.wait_for(lock, reapEvery);
        const Clock::time_point now = Clock::now();
        std::vector<std::shared_ptr<Job>> gone;
        for (const auto &[id, job] : m_jobs) {
            if ((!job->receiving && now - job->seen > m_config.abandonAfter)
                || now - job->created > m_config.lifetime)
                gone.push_back(job);
        }
        for (const std::shared_ptr<Job> &job : gone)
            removeLocked(job);
    }
}

} // namespace web
