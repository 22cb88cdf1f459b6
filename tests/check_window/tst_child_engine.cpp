// The report window's check runs in prepress-check: here stand-ins for it,
// put on the program's own path, crash, hang, write half a report or exit
// with a status it does not have. Each gives one sentence in the report,
// the window goes on, and nothing the stand-in started is left running.

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "check_window/check_window.h"
#include "check_window/child_process.h"
#include "check_window/fix_action.h"
#include "check_window/process_slots.h"
#include "check_window/report_window.h"
#include "pdf_check/report_read.h"

using check_window::ReportWindow;

namespace {

const layout_rules::Selection uniSetA3 { 0, 0, 2 };

// Every process the stand-in starts writes its id here.
constexpr char pidsVariable[] = "PR_STAND_IN_PIDS";

// What a row does after startCheck: lets the check end by itself, presses the cancel button, or
// closes the window. The last leaves no window to read a verdict from, so its expected verdict is
// empty.
enum class Then { Waits, Cancels, Closes };

// True once the process has ended: gone, or a zombie for init to reap.
// Waits for its end, not for a look; a process that outlives the bound is
// the fault this test is for.
bool hasEnded(pid_t pid)
{
    // A zombie can still be opened this way and its descriptor polls as readable at once. ESRCH
    // means the id is already gone; any other error counts as not ended, so the test fails rather
    // than passes unproven.
    const int fd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return errno == ESRCH;
    pollfd ended { fd, POLLIN, 0 };
    // A timeout after 5 seconds gives 0 and an error gives -1; both count as still running.
    const bool exited = ::poll(&ended, 1, 5000) == 1;
    ::close(fd);
    return exited;
}

} // namespace

class TestChildEngine : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    QString m_tool;
    QString m_pids;

    void installStandIn(const QByteArray &body)
    {
        QSaveFile script(m_tool);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho $$ >> \"$" + QByteArray(pidsVariable) + "\"\n" + body + "\n");
        QVERIFY(script.commit());
        QVERIFY(QFile::setPermissions(m_tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // A file that cannot be opened gives an empty list; the blank piece after the last newline
    // converts to 0 and is dropped.
    std::vector<pid_t> startedPids() const
    {
        std::vector<pid_t> pids;
        QFile file(m_pids);
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (line.toInt() > 0)
                    pids.push_back(line.toInt());
        return pids;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_tool = QCoreApplication::applicationDirPath() + QStringLiteral("/prepress-check");
        QCOMPARE(QString::fromStdString(check_window::checkTool().string()), m_tool);
        m_pids = m_folder.filePath(QStringLiteral("pids"));
        qputenv(pidsVariable, QFile::encodeName(m_pids));
    }

    // The script lies beside the test program, outside m_folder, so the temporary folder's removal
    // does not reach it.
    void cleanupTestCase() { QFile::remove(m_tool); }

    void cleanup()
    {
        // Ids left from one row would make pids.front() name the wrong process in the next.
        QFile::remove(m_pids);
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void oneSentence_data()
    {
        QTest::addColumn<QByteArray>("standIn");
        QTest::addColumn<Then>("then");
        QTest::addColumn<QString>("verdict");

        // Progress goes to descriptor 3, apart from the report on standard output. These two lines
        // should bring the bar to maximum 4 and value 1.
        const QByteArray progress = "echo 'pages 4' >&3\necho 'done 1' >&3\n";
        const QString cancelled = QStringLiteral("Файл не проверен: Проверка прервана.");
        // clang-format off
        QTest::newRow("crashes")
            << QByteArray("kill -SEGV $$") << Then::Waits
            << QStringLiteral("Файл не проверен: проверка завершилась аварийно (сигнал 11).");
        QTest::newRow("exits 3")
            << QByteArray(progress + "exit 3") << Then::Waits
            << QStringLiteral("Файл не проверен: проверка завершилась аварийно (код завершения 3).");
        // The JSON breaks off inside a literal. Status 1 is not itself reported as a crash, unlike
        // 3 above, so the verdict concerns the report.
        QTest::newRow("writes half a report")
            << QByteArray("printf '[\\n{\"file\":\"a.pdf\",\"checked\":tr'\nexit 1") << Then::Waits
            << QStringLiteral("Файл не проверен: проверка вернула отчёт, который не удалось прочитать.");
        QTest::newRow("writes no report, exit 0")
            << QByteArray("exit 0") << Then::Waits
            << QStringLiteral("Файл не проверен: проверка вернула отчёт, который не удалось прочитать.");
        // Status 2 with nothing on standard output: the sentence comes from standard error, and
        // the verdict carries it without the program's prefix.
        QTest::newRow("refuses the run")
            << QByteArray("echo 'prepress-check: не указан ни один файл.' >&2\nexit 2") << Then::Waits
            << QStringLiteral("Файл не проверен: не указан ни один файл.");
        // The orphan would sleep for 600 seconds, far beyond the 5 that hasEnded waits, so the row
        // passes only if something ends it.
        QTest::newRow("leaves its own child behind")
            << QByteArray("sleep 600 &\necho $! >> \"$PR_STAND_IN_PIDS\"\nexit 3") << Then::Waits
            << QStringLiteral("Файл не проверен: проверка завершилась аварийно (код завершения 3).");
        // Also status 2, but with a complete report, so here the refusal is taken from the JSON.
        QTest::newRow("refuses the file")
            << QByteArray("printf '[{\"file\":\"x\",\"checked\":false,\"refusal\":\"файл повреждён.\","
                          "\"selection\":\"UniSet-70, 840, А3\",\"pageCount\":0,\"failed\":0,"
                          "\"notes\":[],\"pages\":[],\"rules\":[]}]'\nexit 2") << Then::Waits
            << QStringLiteral("Файл не проверен: файл повреждён.");
        // Its share of the window's processes, below the window's priority.
        const int pool = check_window::ProcessSlots::shared().size();
        // At priority 0 the check should run at 10, and at 15 it should stay at 15. The script
        // reads its nice value from field 19 of its stat file and shifts its arguments until the
        // number after --jobs is $2. A pool of 8 should give 7 jobs, and a pool of 1 still gives
        // 1.
        const int nice = std::max(10, ::getpriority(PRIO_PROCESS, 0));
        QTest::newRow("shares the processors")
            << QByteArray("while [ \"$1\" != --jobs ]; do shift; done\n"
                          "nice=$(cut -d' ' -f19 /proc/$$/stat)\n"
                          "printf '[{\"file\":\"x\",\"checked\":false,\"refusal\":\"nice %s, jobs %s\",'\\\n"
                          "'\"selection\":\"\",\"pageCount\":0,\"failed\":0,\"notes\":[],\"pages\":[],\"rules\":[]}]' "
                          "$nice $2\nexit 2") << Then::Waits
            << QStringLiteral("Файл не проверен: nice %1, jobs %2").arg(nice).arg(pool > 1 ? pool - 1 : 1);
        // No tool beside the program: a PATH one is never taken instead.
        QTest::newRow("missing")
            << QByteArray() << Then::Waits
            << QStringLiteral("Файл не проверен: не удалось запустить программу проверки prepress-check.");
        // exec keeps the shell's process id, so the id already recorded is that of the sleep.
        QTest::newRow("hangs, Прервать")
            << QByteArray(progress + "exec sleep 600") << Then::Cancels << cancelled;
        // An ignored signal stays ignored across exec, so the sleep does not react to SIGTERM
        // either and has to be killed.
        QTest::newRow("hangs ignoring SIGTERM, Прервать")
            << QByteArray(progress + "trap '' TERM\nexec sleep 600") << Then::Cancels << cancelled;
        // Without exec the shell stays as the parent, so two recorded processes have to end, not
        // one.
        QTest::newRow("hangs with a child, Прервать")
            << QByteArray(progress + "sleep 600 &\necho $! >> \"$PR_STAND_IN_PIDS\"\nwait") << Then::Cancels
            << cancelled;
        QTest::newRow("hangs ignoring SIGTERM, window closed")
            << QByteArray(progress + "trap '' TERM\nexec sleep 600") << Then::Closes << QString();
        // clang-format on
    }
    void oneSentence()
    {
        QFETCH(QByteArray, standIn);
        QFETCH(Then, then);
        QFETCH(QString, verdict);
        // Null, not merely empty, marks the row without a tool; the script of an earlier row must
        // go first, or it would be run instead.
        if (standIn.isNull())
            QVERIFY(!QFile::exists(m_tool) || QFile::remove(m_tool));
        else
            installStandIn(standIn);

        QPointer<ReportWindow> window = new ReportWindow(nullptr, "/nowhere/file.pdf", {});
        window->show();
        QSignalSpy finished(window.data(), &ReportWindow::checkFinished);
        auto *progress = window->findChild<QProgressBar *>();
        QVERIFY(progress);
        // Both spies exist before startCheck, so no early signal is missed.
        QSignalSpy advanced(progress, &QProgressBar::valueChanged);
        window->startCheck(uniSetA3);
        switch (then) {
        case Then::Waits:
            break;
        case Then::Cancels:
            // The progress stream reached the window: the stand-in runs.
            QVERIFY(advanced.wait(10000));
            QCOMPARE(progress->maximum(), 4);
            QCOMPARE(progress->value(), 1);
            for (QPushButton *button : window->findChildren<QPushButton *>())
                if (button->text() == QStringLiteral("Прервать"))
                    QTest::mouseClick(button, Qt::LeftButton);
            break;
        case Then::Closes: {
            QVERIFY(advanced.wait(10000));
            QSignalSpy destroyed(window.data(), &QObject::destroyed);
            window->close();
            QVERIFY(destroyed.wait(int(check_window::terminateGrace.count()) + 10000));
            break;
        }
        }
        if (then != Then::Closes) {
            // The signal may already have arrived, and wait alone would then sit out its time for
            // a second one.
            QVERIFY(finished.count() == 1 || finished.wait(int(check_window::terminateGrace.count()) + 10000));
            QCOMPARE(window->verdictLine(), verdict);
            QVERIFY(!window->isChecking());
            delete window.data();
        }
        const std::vector<pid_t> pids = startedPids();
        if (standIn.isNull())
            return;
        QVERIFY(!pids.empty());
        // The stand-in itself was waited for: not even a zombie is left.
        QCOMPARE(::kill(pids.front(), 0), -1);
        // Signal 0 still succeeds on a zombie, so a child left to another parent is judged by
        // hasEnded instead.
        for (pid_t pid : pids)
            QVERIFY2(hasEnded(pid), qPrintable(QString::number(pid)));
    }

    // A failed check whose report carries its plan: "Исправить…" is
    // offered as the report is shown, and no second run of the tool is
    // asked what a fix would do.
    void planWithTheCheck()
    {
        pdf_check::Report report;
        report.file = "x.pdf";
        report.checked = true;
        report.selection = "UniSet-70, 840, А3";
        report.pageCount = 1;
        report.pages.resize(1);
        pdf_check::RuleResult marks;
        marks.number = 10;
        marks.name = "Метки реза";
        marks.verdict = pdf_check::Verdict::Failed;
        marks.pages = { 1 };
        pdf_check::Finding missing;
        missing.page = 1;
        missing.kind = pdf_check::FindingKind::MarkMissing;
        missing.corner = pdf_check::Corner {};
        marks.findings = { missing };
        report.rules = { marks };
        report.fixPlan = pdf_check::FixPlanNotes {};
        report.fixPlan->fixed = { pdf_check::fixNote(1, pdf_check::FixKind::MarksAdded) };
        report.fixPlan->mirroredFixed = report.fixPlan->fixed;
        QSaveFile json(m_folder.filePath(QStringLiteral("report.json")));
        QVERIFY(json.open(QIODevice::WriteOnly));
        json.write("[\n" + QByteArray::fromStdString(pdf_check::toJson(report)) + "\n]\n");
        QVERIFY(json.commit());
        const QString runs = m_folder.filePath(QStringLiteral("runs"));
        QFile::remove(runs);
        // Each run's arguments; only the check's gets the report.
        installStandIn("echo \"$*\" >> '" + QFile::encodeName(runs) + "'\ncase \" $* \" in *' --json '*) cat '"
                       + QFile::encodeName(json.fileName()) + "'; exit 1;; esac\nexit 2");

        auto *window = new ReportWindow(nullptr, "/nowhere/file.pdf", {});
        window->show();
        QSignalSpy finished(window, &ReportWindow::checkFinished);
        window->startCheck(uniSetA3);
        QVERIFY(finished.wait(10000));
        QVERIFY(window->fixAction()->fixButton()->isVisible());
        QCOMPARE(window->fixAction()->plan().fixed.size(), std::size_t(1));
        delete window;
        QFile ran(runs);
        QVERIFY(ran.open(QIODevice::ReadOnly));
        int checks = 0;
        for (const QByteArray &line : ran.readAll().split('\n')) {
            QVERIFY2(!line.contains("--fix-plan"), line.constData());
            checks += line.contains("--json");
        }
        QCOMPARE(checks, 1);
        for (pid_t pid : startedPids())
            QVERIFY2(hasEnded(pid), qPrintable(QString::number(pid)));
    }
};

QTEST_MAIN(TestChildEngine)
#include "tst_child_engine.moc"
