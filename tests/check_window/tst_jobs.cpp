// The windows' jobs, with a function of the test's own: what a job says and
// returns comes on the GUI thread, unless the job was dropped (superseded,
// or its owner closed) or its owner is gone; a cancel reaches the function
// and its result still comes; an owner destroyed waits for its jobs first.

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <chrono>
#include <memory>
#include <thread>

#include "check_window/jobs.h"

using check_window::JobControl;
using check_window::Jobs;

namespace {

// How long a function waits for its cancel: a cancel that never reaches it
// fails the test instead of hanging it.
constexpr auto kPatience = std::chrono::seconds(10);

void waitForCancel(const JobControl &control)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!control.cancel->load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

enum class Ending { RunsOut, Cancelled, Dropped, Superseded, OwnerGone };

// What the function saw, written on its thread.
struct Seen {
    std::atomic<bool> cancel { false };
    std::atomic<bool> returned { false };
};

// What came back, on which thread.
class Heard : public QObject {
    Q_OBJECT
public:
    QStringList results;
    QStringList progress;
    bool allOnGuiThread = true;

    void note(QStringList &list, const QString &text)
    {
        allOnGuiThread = allOnGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        list << text;
        emit arrived();
    }

signals:
    void arrived();
};

} // namespace

Q_DECLARE_METATYPE(Ending)

class TestJobs : public QObject {
    Q_OBJECT

private slots:
    void aJobsEnd_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QStringList>("progress");
        QTest::addColumn<bool>("sawCancel");
        QTest::newRow("runs out") << Ending::RunsOut << QStringList { u"done"_qs }
                                  << QStringList { u"1/2"_qs, u"2/2"_qs } << false;
        QTest::newRow("cancelled") << Ending::Cancelled << QStringList { u"cancelled"_qs }
                                   << QStringList { u"1/2"_qs, u"2/2"_qs } << true;
        QTest::newRow("dropped") << Ending::Dropped << QStringList {} << QStringList { u"1/2"_qs } << true;
        QTest::newRow("superseded") << Ending::Superseded << QStringList { u"next"_qs }
                                    << QStringList { u"1/2"_qs } << true;
        QTest::newRow("owner gone") << Ending::OwnerGone << QStringList {} << QStringList { u"1/2"_qs } << true;
    }
    void aJobsEnd()
    {
        QFETCH(Ending, ending);
        QFETCH(QStringList, results);
        QFETCH(QStringList, progress);
        QFETCH(bool, sawCancel);
        auto jobs = std::make_unique<Jobs>();
        QSignalSpy ended(jobs.get(), &Jobs::ended);
        Heard heard;
        QSignalSpy arrived(&heard, &Heard::arrived);
        auto seen = std::make_shared<Seen>();
        const bool waits = ending != Ending::RunsOut;
        const Jobs::Id job = jobs->run(
            [seen, waits](const JobControl &control) {
                control.progress(1, 2);
                if (waits)
                    waitForCancel(control);
                seen->cancel = control.cancel->load();
                // Work still to do after the cancel: an owner that did not
                // wait would be gone before it ends.
                if (seen->cancel)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                control.progress(2, 2);
                seen->returned = true;
                return seen->cancel ? u"cancelled"_qs : u"done"_qs;
            },
            [&heard](QString result) { heard.note(heard.results, result); },
            [&heard](int done, int count) { heard.note(heard.progress, u"%1/%2"_qs.arg(done).arg(count)); });
        QVERIFY(jobs->isRunning(job));
        QVERIFY(arrived.wait(5000)); // the function runs and says so

        switch (ending) {
        case Ending::RunsOut:
            break;
        case Ending::Cancelled:
            jobs->cancel(job);
            break;
        case Ending::Dropped:
            jobs->drop(job);
            // Its thread still holds what it took until it ends.
            QCOMPARE(jobs->running(), 1);
            break;
        case Ending::Superseded:
            jobs->drop(job);
            jobs->run([](const JobControl &) { return u"next"_qs; },
                      [&heard](QString result) { heard.note(heard.results, result); });
            QCOMPARE(jobs->running(), 2);
            break;
        case Ending::OwnerGone:
            jobs->cancelAll();
            jobs.reset();
            QVERIFY(seen->returned);
            break;
        }
        while (jobs && jobs->running() > 0)
            QVERIFY(ended.wait(5000));
        // Whatever is still posted comes now, or never.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(heard.results, results);
        QCOMPARE(heard.progress, progress);
        QCOMPARE(seen->cancel.load(), sawCancel);
        QVERIFY(heard.allOnGuiThread);
        if (jobs)
            QVERIFY(!jobs->isRunning(job));
    }

    // Dropping every job, as a new report or a closing window does: none
    // of their results comes, and each says it ended.
    void droppingAll()
    {
        Jobs jobs;
        QSignalSpy ended(&jobs, &Jobs::ended);
        Heard heard;
        constexpr int count = 3;
        for (int i = 0; i < count; ++i)
            jobs.run(
                [](const JobControl &control) {
                    waitForCancel(control);
                    return u"late"_qs;
                },
                [&heard](QString result) { heard.note(heard.results, result); });
        QCOMPARE(jobs.running(), count);
        jobs.dropAll();
        while (ended.size() < count)
            QVERIFY(ended.wait(5000));
        QCOMPARE(jobs.running(), 0);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(heard.results, QStringList {});
    }
};

QTEST_GUILESS_MAIN(TestJobs)
#include "tst_jobs.moc"
