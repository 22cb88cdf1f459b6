#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class QThread;

namespace check_window {

// What a job's function is handed, on its own thread.
struct JobControl {
    // Turns true when the owner cancels or drops the job.
    const std::atomic<bool> *cancel = nullptr;
    // Safe to call from any thread; arrives on the owner's thread.
    std::function<void(int done, int count)> progress;
};

// The windows' work on other threads, a thread a job, for an owner on the
// GUI thread. What a job says and returns comes back on that thread, and
// never once the job is dropped or these Jobs are gone: its function needs
// nothing of the owner's. Destroying waits for every job and drops what
// they give; the owner cancels first what should not run to its end.
class Jobs : public QObject {
    Q_OBJECT
public:
    using Id = int; // 0 is no job
    using Progress = std::function<void(int done, int count)>;

    explicit Jobs(QObject *parent = nullptr);
    ~Jobs() override;

    // Runs work(const JobControl &) on a thread of its own; done gets what
    // it returns, progress what it says.
    template<class Work, class Done> Id run(Work work, Done done, Progress progress = {})
    {
        using Result = std::invoke_result_t<Work &, const JobControl &>;
        return start(
            [work = std::move(work), done = std::move(done)](const JobControl &control) mutable {
                auto result = std::make_shared<Result>(work(control));
                return Delivery([done, result]() mutable { done(std::move(*result)); });
            },
            std::move(progress));
    }

    // The function is told to stop; what it returns still comes.
    void cancel(Id job);
    // Told to stop and forgotten: superseded, or its owner closed. It
    // still counts as running until its thread ends.
    void drop(Id job);
    void cancelAll();
    void dropAll();
    bool isRunning(Id job) const;
    int running() const { return int(m_jobs.size()); }

signals:
    // A job's thread has ended, after its result came.
    void ended();

private:
    struct Job;
    using Delivery = std::function<void()>;
    using Body = std::function<Delivery(const JobControl &)>;

    Id start(Body body, Progress progress);
    Job *find(Id id) const;

    std::vector<std::unique_ptr<Job>> m_jobs;
    Id m_last = 0;
};

} // namespace check_window
