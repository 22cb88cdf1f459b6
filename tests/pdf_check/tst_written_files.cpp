// Every file prepress-check writes for the user, the corrected copy and the
// template, as a user meets it: onto each kind of thing that may stand at
// the target, under a file-size limit and on a full disk, two inputs of one
// name, an input named as another's copy, a run killed while it writes, and
// the original swapped while it is checked. Whatever stood at the target is
// there as it was unless a whole new file replaced it, and no temporary file
// is left behind.

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "fixture.h"

using namespace fixture;

namespace {

// What stands at the target before the run.
enum class Before {
    Nothing,
    File,
    Symlink, // to a file in another folder
    Fifo,
    Folder,
    Device, // a character device, as /dev/null is
    Input, // a file the same command reads
    HardLink, // to the original
    KilledRun, // the temporary file of a run killed while it wrote the copy
    LivingRun, // a temporary file of a writer that still runs
};

// How the tool is run.
enum class Runner {
    Plain,
    FileSizeLimit, // RLIMIT_FSIZE of 1000 bytes on the writer
    FullDisk, // the target's folder on a tmpfs filled up
    CountOpens, // under strace, counting opens of the original's name
    SwapFifo, // Ghostscript's start renames a FIFO over the original
    SwapPdf, // ... another PDF
};

// What stands at the target after it.
enum class After {
    Written, // a new PDF
    Kept, // what stood there, as it was
    Nothing,
};

constexpr char kPrefix[] = ".prepress-check-";
const QStringList stapledArguments = { "--press", "UniSet-70", "--roll", "840", "--format", "А4" };
const QByteArray kOld = "old bytes, not a PDF";

struct Run {
    int status = -1;
    QByteArray out, err;
};

QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool put(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The writers' temporary files in a folder.
QStringList temporaries(const QString &folder)
{
    return QDir(folder).entryList({ QString(kPrefix) + "*" }, QDir::AllEntries | QDir::Hidden | QDir::System);
}

QString longName(int bytes)
{
    // Two-byte letters, so that a name shortened by bytes could cut one.
    return QString((bytes - 4) / 2, QChar(u'я')) + QString((bytes - 4) % 2, 'a') + ".pdf";
}

// The state of a thing in the file system, to compare before and after.
QByteArray stateOf(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return "nothing";
    if (S_ISLNK(info.st_mode))
        return "link to " + QFile::encodeName(QFile::symLinkTarget(path)) + ": "
            + bytesOf(QFile::symLinkTarget(path));
    if (S_ISFIFO(info.st_mode))
        return "fifo";
    if (S_ISCHR(info.st_mode))
        return "device " + QByteArray::number(major(info.st_rdev)) + "," + QByteArray::number(minor(info.st_rdev));
    if (S_ISDIR(info.st_mode))
        return "folder: "
            + QDir(path)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                  .join(' ')
                  .toUtf8();
    return "file: " + bytesOf(path);
}

} // namespace

Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(Runner)
Q_DECLARE_METATYPE(After)

class TestWrittenFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_gs; // the real one, that the stand-ins hand on to
    QByteArray m_original, m_other; // the file to fix, and another PDF
    QString m_noStrace, m_noMount; // why those runs cannot be had here
    int m_row = 0;

    // The tool in folder with prefix before it and extra on PATH's front.
    Run run(const QString &folder, const QStringList &arguments, const QStringList &prefix = {},
            const QString &extraPath = {})
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", QDir(m_dir.path()).filePath("scratch"));
        env.insert("LC_ALL", "C.UTF-8");
        if (!extraPath.isEmpty())
            env.insert("PATH", extraPath + ":" + env.value("PATH"));
        // LeakSanitizer cannot run under a tracer; the sanitizers' build is
        // traced here for its opens and its kill alone.
        if (prefix.value(0) == "strace")
            env.insert("ASAN_OPTIONS",
                       (env.contains("ASAN_OPTIONS") ? env.value("ASAN_OPTIONS") + ":" : QString())
                           + "detect_leaks=0");
        tool.setProcessEnvironment(env);
        tool.setWorkingDirectory(folder);
        const QStringList all = prefix + QStringList { PR_PREPRESS_CHECK } + stapledArguments + arguments;
        tool.start(all.front(), all.mid(1));
        if (!tool.waitForFinished(120000)) {
            tool.kill();
            tool.waitForFinished();
        }
        return { tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, tool.readAllStandardOutput(),
                 tool.readAllStandardError() };
    }

    // A Ghostscript that runs script first, then the real one.
    QString standIn(const QString &folder, const QByteArray &script)
    {
        const QString bin = QDir(folder).filePath("bin");
        QDir().mkpath(bin);
        const QString gs = bin + "/gs";
        put(gs, "#!/bin/sh\n" + script + "\nexec '" + QFile::encodeName(m_gs) + "' \"$@\"\n");
        QFile::setPermissions(gs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return bin;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).mkdir("scratch");
        m_gs = QStandardPaths::findExecutable("gs");
        QVERIFY2(!m_gs.isEmpty(), "Ghostscript is needed for the copy's check");
        Page noMarks = conforming(stapled);
        noMarks.items.resize(2);
        const QString original = QDir(m_dir.path()).filePath("original.pdf");
        const QString other = QDir(m_dir.path()).filePath("other.pdf");
        QVERIFY(write(one(noMarks), original.toStdString()));
        QVERIFY(write(one(conforming(stapled)), other.toStdString()));
        m_original = bytesOf(original);
        m_other = bytesOf(other);
        // The copy must be past the file-size limit the rows set.
        QVERIFY(m_original.size() > 1000);

        QProcess probe;
        probe.start("strace", { "-o", "/dev/null", "true" });
        if (!probe.waitForFinished() || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            m_noStrace = "strace is not installed or may not trace here";
        const QString mount = QDir(m_dir.path()).filePath("mount-probe");
        QDir().mkpath(mount);
        probe.start("unshare", { "-m", "mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs", mount });
        if (!probe.waitForFinished() || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            m_noMount = "a private tmpfs cannot be mounted here (unshare -m needs CAP_SYS_ADMIN): "
                + QString::fromUtf8(probe.readAllStandardError()).trimmed();
    }

    void writers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("target"); // what the run is judged by, in the row's folder
        QTest::addColumn<Before>("before");
        QTest::addColumn<Runner>("runner");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said"); // all of standard error
        QTest::addColumn<After>("after");
        QTest::addColumn<QStringList>("left"); // temporary files still beside the target after it

        const QString pre = "prepress-check: in.pdf: ";
        const QString copied = "prepress-check: Исправленная копия: ";
        const QString changed = pre + "Файл был изменён или удалён во время проверки.\n";
        const QString living = QString(kPrefix) + QString::number(QCoreApplication::applicationPid())
            + "-000000-out.pdf";
        const QString name250 = longName(250), name256 = longName(256);
        const QStringList none;
        using B = Before;
        using R = Runner;
        using A = After;
        auto fix = [](QStringList words) { return words << "in.pdf"; };
        // clang-format off
        QTest::newRow("copy: a new file") << fix({ "--fix", "out.pdf" }) << "out.pdf" << B::Nothing << R::Plain << 0
            << copied + "out.pdf\n" << A::Written << none;
        QTest::newRow("copy: a file there, no --force") << fix({ "--fix", "out.pdf" }) << "out.pdf" << B::File << R::Plain << 2
            << pre + "Файл out.pdf уже существует: копия не записана.\n" << A::Kept << none;
        QTest::newRow("copy: a file there, --force") << fix({ "--force", "--fix", "out.pdf" }) << "out.pdf" << B::File << R::Plain << 0
            << copied + "out.pdf\n" << A::Written << none;
        QTest::newRow("copy: a symbolic link to a file elsewhere, --force") << fix({ "--force", "--fix", "out.pdf" }) << "out.pdf" << B::Symlink << R::Plain << 2
            << pre + "Копия не записана: «out.pdf» — символическая ссылка, а файл по ссылке не заменяется.\n" << A::Kept << none;
        QTest::newRow("copy: a FIFO, --force") << fix({ "--force", "--fix", "out.pdf" }) << "out.pdf" << B::Fifo << R::Plain << 2
            << pre + "Копия не записана: «out.pdf» — не обычный файл.\n" << A::Kept << none;
        QTest::newRow("copy: a device, --force") << fix({ "--force", "--fix", "null" }) << "null" << B::Device << R::Plain << 2
            << pre + "Копия не записана: «null» — не обычный файл.\n" << A::Kept << none;
        QTest::newRow("copy: the folder .") << fix({ "--force", "--fix", "." }) << "." << B::Nothing << R::Plain << 2
            << pre + "Копия не записана: «.» — папка, а не файл.\n" << A::Kept << none;
        QTest::newRow("copy: out/") << fix({ "--fix", "out/" }) << "out" << B::Folder << R::Plain << 2
            << pre + "Копия не записана: «out/» — папка, а не файл.\n" << A::Kept << none;
        QTest::newRow("copy: a folder's name, --force") << fix({ "--force", "--fix", "out" }) << "out" << B::Folder << R::Plain << 2
            << pre + "Копия не записана: «out» — папка, а не файл.\n" << A::Kept << none;
        QTest::newRow("copy: no such folder") << fix({ "--fix", "nowhere/out.pdf" }) << "nowhere/out.pdf" << B::Nothing << R::Plain << 2
            << pre + "Копия не записана: такой папки нет.\n" << A::Nothing << none;
        QTest::newRow("copy: a name of 250 bytes") << fix({ "--fix", name250 }) << name250 << B::Nothing << R::Plain << 0
            << copied + name250 + "\n" << A::Written << none;
        QTest::newRow("copy: a name of 256 bytes") << fix({ "--fix", name256 }) << name256 << B::Nothing << R::Plain << 2
            << pre + "Копия не записана: имя файла длиннее 255 байт.\n" << A::Nothing << none;
        QTest::newRow("copy: a hard link to the original, --force") << fix({ "--force", "--fix", "link.pdf" }) << "link.pdf" << B::HardLink << R::Plain << 2
            << pre + "Копия не может быть записана на место исходного файла.\n" << A::Kept << none;
        QTest::newRow("copy: under a file-size limit, over a file, --force") << fix({ "--force", "--fix", "out.pdf" }) << "out.pdf" << B::File << R::FileSizeLimit << 2
            << pre + "Копия не записана: превышен допустимый размер файла.\n" << A::Kept << none;
        QTest::newRow("copy: on a full disk, over a file, --force") << fix({ "--force", "--fix", "full/out.pdf" }) << "full/out.pdf" << B::File << R::FullDisk << 2
            << pre + "Копия не записана: на диске нет места.\n" << A::Kept << none;
        QTest::newRow("copy: two inputs of one name") << QStringList { "--force", "--fix-into", "into", "a/x.pdf", "b/x.pdf" } << "into/x-исправлено.pdf" << B::Nothing << R::Plain << 2
            << "prepress-check: У копий файлов a/x.pdf и b/x.pdf одно имя into/x-исправлено.pdf: ничего не записано.\n" << A::Nothing << none;
        QTest::newRow("copy: onto an input of the same command, --force") << QStringList { "--force", "--fix-into", "into", "in.pdf", "into/in-исправлено.pdf" } << "into/in-исправлено.pdf" << B::Input << R::Plain << 2
            << pre + "Копия не записана: «into/in-исправлено.pdf» — проверяемый файл этой же команды.\n" + copied + "into/in-исправлено-исправлено.pdf\n" << A::Kept << none;
        QTest::newRow("copy: after a run killed while it wrote") << fix({ "--fix", "out.pdf" }) << "out.pdf" << B::KilledRun << R::Plain << 0
            << copied + "out.pdf\n" << A::Written << none;
        QTest::newRow("copy: beside a writer that still runs") << fix({ "--fix", "out.pdf" }) << "out.pdf" << B::LivingRun << R::Plain << 0
            << copied + "out.pdf\n" << A::Written << QStringList { living };
        QTest::newRow("copy: the original opened once") << fix({ "--fix", "out.pdf" }) << "out.pdf" << B::Nothing << R::CountOpens << 0
            << copied + "out.pdf\n" << A::Written << none;
        QTest::newRow("copy: the original swapped for a FIFO") << fix({ "--fix", "out.pdf" }) << "out.pdf" << B::Nothing << R::SwapFifo << 2
            << changed << A::Nothing << none;
        QTest::newRow("copy: the original swapped for another PDF") << fix({ "--fix", "out.pdf" }) << "out.pdf" << B::Nothing << R::SwapPdf << 2
            << changed << A::Nothing << none;

        const QString notWritten = "prepress-check: out.pdf: Шаблон не записан: ";
        QTest::newRow("template: a new file") << QStringList { "--template", "out.pdf" } << "out.pdf" << B::Nothing << R::Plain << 0
            << "" << A::Written << none;
        QTest::newRow("template: a file there, no --force") << QStringList { "--template", "out.pdf" } << "out.pdf" << B::File << R::Plain << 2
            << "prepress-check: out.pdf: Файл out.pdf уже существует: шаблон не записан.\n" << A::Kept << none;
        QTest::newRow("template: a file there, --force") << QStringList { "--force", "--template", "out.pdf" } << "out.pdf" << B::File << R::Plain << 0
            << "" << A::Written << none;
        QTest::newRow("template: a symbolic link to a file elsewhere, --force") << QStringList { "--force", "--template", "out.pdf" } << "out.pdf" << B::Symlink << R::Plain << 2
            << notWritten + "«out.pdf» — символическая ссылка, а файл по ссылке не заменяется.\n" << A::Kept << none;
        QTest::newRow("template: a FIFO, --force") << QStringList { "--force", "--template", "out.pdf" } << "out.pdf" << B::Fifo << R::Plain << 2
            << notWritten + "«out.pdf» — не обычный файл.\n" << A::Kept << none;
        QTest::newRow("template: a device, --force") << QStringList { "--force", "--template", "null" } << "null" << B::Device << R::Plain << 2
            << "prepress-check: null: Шаблон не записан: «null» — не обычный файл.\n" << A::Kept << none;
        QTest::newRow("template: the folder .") << QStringList { "--force", "--template", "." } << "." << B::Nothing << R::Plain << 2
            << "prepress-check: .: Шаблон не записан: «.» — папка, а не файл.\n" << A::Kept << none;
        QTest::newRow("template: no such folder") << QStringList { "--template", "nowhere/out.pdf" } << "nowhere/out.pdf" << B::Nothing << R::Plain << 2
            << "prepress-check: nowhere/out.pdf: Шаблон не записан: такой папки нет.\n" << A::Nothing << none;
        QTest::newRow("template: a name of 250 bytes") << QStringList { "--template", name250 } << name250 << B::Nothing << R::Plain << 0
            << "" << A::Written << none;
        QTest::newRow("template: under a file-size limit, over a file, --force") << QStringList { "--force", "--template", "out.pdf" } << "out.pdf" << B::File << R::FileSizeLimit << 2
            << notWritten + "превышен допустимый размер файла.\n" << A::Kept << none;
        QTest::newRow("template: on a full disk, over a file, --force") << QStringList { "--force", "--template", "full/out.pdf" } << "full/out.pdf" << B::File << R::FullDisk << 2
            << "prepress-check: full/out.pdf: Шаблон не записан: на диске нет места.\n" << A::Kept << none;
        // clang-format on
    }

    void writers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, target);
        QFETCH(Before, before);
        QFETCH(Runner, runner);
        QFETCH(int, status);
        QFETCH(QString, said);
        QFETCH(After, after);
        QFETCH(QStringList, left);
        if ((runner == Runner::CountOpens || before == Before::KilledRun) && !m_noStrace.isEmpty())
            QSKIP(qPrintable(m_noStrace));
        if (runner == Runner::FullDisk && !m_noMount.isEmpty())
            QSKIP(qPrintable(m_noMount));

        // A folder of its own, with the inputs every row may name.
        const QString folder = QDir(m_dir.path()).filePath("row-" + QString::number(++m_row));
        QDir dir(folder);
        QVERIFY(QDir().mkpath(folder));
        for (const QString &sub : { "a", "b", "into", "elsewhere" })
            QVERIFY(dir.mkpath(sub));
        for (const QString &input : { "in.pdf", "a/x.pdf", "b/x.pdf" })
            QVERIFY(put(dir.filePath(input), m_original));
        const QString at = dir.filePath(target);
        const QByteArray path = QFile::encodeName(at);
        const bool full = runner == Runner::FullDisk;
        if (full)
            QVERIFY(dir.mkpath("full"));
        switch (before) {
        case Before::Nothing:
            break;
        case Before::File:
            if (!full) // laid on the tmpfs, once it is mounted
                QVERIFY(put(at, kOld));
            break;
        case Before::Symlink:
            QVERIFY(put(dir.filePath("elsewhere/theirs.pdf"), kOld));
            QVERIFY(QFile::link(dir.filePath("elsewhere/theirs.pdf"), at));
            break;
        case Before::Fifo:
            QCOMPARE(::mkfifo(path.constData(), 0644), 0);
            break;
        case Before::Folder:
            QVERIFY(dir.mkpath(target));
            QVERIFY(put(dir.filePath(target + "/mine.pdf"), kOld));
            break;
        case Before::Device:
            if (::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP(
                    "a device node (as /dev/null, 1,3) is made only by root, and only root could have it replaced");
            break;
        case Before::Input:
            QVERIFY(put(at, m_original));
            break;
        case Before::HardLink:
            QCOMPARE(::link(QFile::encodeName(dir.filePath("in.pdf")).constData(), path.constData()), 0);
            break;
        case Before::KilledRun: {
            // SIGKILL once the copy is written, before it is renamed.
            const Run killed = run(
                folder, arguments,
                { "strace", "-o", "/dev/null", "-e", "trace=fsync", "-e", "inject=fsync:signal=SIGKILL" });
            QVERIFY2(killed.status != 0, killed.err.constData());
            QCOMPARE(stateOf(at), QByteArray("nothing"));
            QCOMPARE(temporaries(QFileInfo(at).path()).size(), 1);
            break;
        }
        case Before::LivingRun:
            QVERIFY(put(dir.filePath(left.value(0)), kOld));
            break;
        }
        const QByteArray was = stateOf(at);

        QStringList prefix;
        QString front;
        const QString log = dir.filePath("opens.log");
        switch (runner) {
        case Runner::Plain:
            break;
        case Runner::FileSizeLimit:
            // Lowered for the writer alone once the check has started, so
            // that Ghostscript renders the original's pages as ever.
            if (arguments.contains("--template"))
                prefix = QStringList { "prlimit", "--fsize=1000", "--" };
            else
                front = standIn(folder, "prlimit --pid \"$PPID\" --fsize=1000:unlimited");
            break;
        case Runner::FullDisk:
            // The old file first, then every byte the tmpfs has taken; what
            // stands in it is recorded before the mount goes with the run.
            prefix = QStringList { "unshare",
                                   "-m",
                                   "sh",
                                   "-c",
                                   "mount -t tmpfs -o size=16k tmpfs full || exit 97\n"
                                   "printf '%s' \"$1\" > full/out.pdf\n"
                                   "head -c 1048576 /dev/zero > full/fill 2>/dev/null\n"
                                   "shift; \"$@\"; status=$?\n"
                                   "ls -A full > full.list; cat full/out.pdf > full.kept\n"
                                   "exit $status\n",
                                   "sh",
                                   QString::fromUtf8(kOld) };
            break;
        case Runner::CountOpens:
            prefix = QStringList { "strace", "-f", "-o", log, "-e", "trace=open,openat,openat2,creat" };
            break;
        case Runner::SwapFifo:
        case Runner::SwapPdf: {
            const QString swap = dir.filePath("swap");
            if (runner == Runner::SwapFifo)
                QCOMPARE(::mkfifo(QFile::encodeName(swap).constData(), 0644), 0);
            else
                QVERIFY(put(swap, m_other));
            front = standIn(folder,
                            "mv -f '" + QFile::encodeName(swap) + "' '" + QFile::encodeName(dir.filePath("in.pdf"))
                                + "' 2>/dev/null");
            break;
        }
        }

        const Run r = run(folder, arguments, prefix, front);
        QCOMPARE(QString::fromUtf8(r.err), said);
        QCOMPARE(r.status, status);
        const bool swapped = runner == Runner::SwapFifo || runner == Runner::SwapPdf;
        if (swapped)
            QVERIFY2(!r.out.contains("Исправлено"), r.out.constData());
        else
            QCOMPARE(bytesOf(dir.filePath("in.pdf")), m_original);
        if (runner == Runner::CountOpens) {
            int opens = 0;
            for (const QByteArray &line : bytesOf(log).split('\n'))
                opens += line.contains("\"in.pdf\"");
            QCOMPARE(opens, 1);
        }

        if (full) {
            QCOMPARE(bytesOf(dir.filePath("full.list")), QByteArray("fill\nout.pdf\n"));
            QCOMPARE(bytesOf(dir.filePath("full.kept")), kOld);
            return;
        }
        switch (after) {
        case After::Written: {
            struct stat info {};
            QCOMPARE(::lstat(path.constData(), &info), 0);
            QVERIFY(S_ISREG(info.st_mode));
            QVERIFY(bytesOf(at).startsWith("%PDF-"));
            QVERIFY(stateOf(at) != was);
            break;
        }
        case After::Kept:
            QCOMPARE(stateOf(at), was);
            if (before == Before::Symlink)
                QCOMPARE(bytesOf(dir.filePath("elsewhere/theirs.pdf")), kOld);
            break;
        case After::Nothing:
            QCOMPARE(stateOf(at), QByteArray("nothing"));
            break;
        }
        const QString beside = QFileInfo(at).isDir() ? at : QFileInfo(at).path();
        QCOMPARE(QDir(beside).exists() ? temporaries(beside) : QStringList(), left);
    }
};

QTEST_GUILESS_MAIN(TestWrittenFiles)
#include "tst_written_files.moc"
