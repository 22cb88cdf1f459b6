#include "check_window/jobs.h"

#include <QThread>
#include <algorithm>

namespace check_window {

struct Jobs::Job {
    Id id = 0;
    std::atomic<bool> cancel { false };
    // The rest only on the owner's thread.
    bool dropped = false;
    Progress progress;
    QThread *thread = nullptr;
};

Jobs::Jobs(QObject *parent) : QObject(parent) {}

Jobs::~Jobs()
{
    // What the threads posted to this object goes with it.
    for (const std::unique_ptr<Job> &job : m_jobs) {
        job->thread->wait();
        delete job->thread;
    }
}

Jobs::Id Jobs::start(Body body, Progress progress)
{
    auto job = std::make_unique<Job>();
    const Id id = job->id = ++m_last;
    job->progress = std::move(progress);
    JobControl control;
    control.cancel = &job->cancel;
    control.progress = [this, id](int done, int count) {
        QMetaObject::invokeMethod(
            this,
            [this, id, done, count] {
                if (const Job *job = find(id); job && !job->dropped && job->progress)
                    job->progress(done, count);
            },
            Qt::QueuedConnection);
    };
    job->thread = QThread::create([this, id, control, body = std::move(body)] {
        Delivery deliver = body(control);
        QMetaObject::invokeMethod(
            this,
            [this, id, deliver = std::move(deliver)] {
                if (const Job *job = find(id); job && !job->dropped)
                    deliver();
            },
            Qt::QueuedConnection);
    });
    // Queued behind the result, which the thread posted before it ended.
    connect(job->thread, &QThread::finished, this, [this, id] {
        const auto ended = std::find_if(m_jobs.begin(), m_jobs.end(),
                                        [id](const auto &job) { return job->id == id; });
        if (ended == m_jobs.end())
            return;
        (*ended)->thread->deleteLater();
        m_jobs.erase(ended);
        emit this->ended();
    });
    QThread *thread = job->thread;
    m_jobs.push_back(std::move(job));
    thread->start();
    return id;
}

Jobs::Job *Jobs::find(Id id) const
{
    for (const std::unique_ptr<Job> &job : m_jobs)
        if (job->id == id)
            return job.get();
    return nullptr;
}

void Jobs::cancel(Id id)
{
    if (Job *job = find(id))
        job->cancel = true;
}

void Jobs::drop(Id id)
{
    if (Job *job = find(id)) {
        job->cancel = true;
        job->dropped = true;
    }
}

void Jobs::cancelAll()
{
    for (const std::unique_ptr<Job> &job : m_jobs)
        job->cancel = true;
}

void Jobs::dropAll()
{
    for (const std::unique_ptr<Job> &job : m_jobs) {
        job->cancel = true;
        job->dropped = true;
    }
}

bool Jobs::isRunning(Id id) const
{
    return find(id) != nullptr;
}

} // namespace check_window
