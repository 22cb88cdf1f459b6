// prepress-check --report as a script runs it: the saved report read back
// with pdftotext (the verdict, what to do, the page's sheet) and pdffonts
// (every font an embedded subset), the check's own output and exit status
// beside it, the refusal sheet for a file not checked; the options it does
// not go with; and a target it cannot write, said in one sentence with
// nothing left behind.

#include <sys/resource.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include "fixture.h"

using namespace fixture;

namespace {

const QStringList a3 = { "--press", "UniSet-70", "--roll", "840", "--format", "А3" };

struct Run {
    int status = -1;
    QString out, err;
};

QByteArray hashOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// A reader of PDF files, as the prepress department has one: its output.
QString read(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Each sheet's words joined by single spaces, so that a wrapped line reads
// whole.
QStringList sheetsOf(const QString &pdf)
{
    QStringList sheets;
    for (const QString &sheet : read("pdftotext", { "-layout", pdf, "-" }).split('\f'))
        if (!sheet.trimmed().isEmpty())
            sheets << sheet.simplified();
    return sheets;
}

// The fonts pdffonts lists that are not embedded, or embedded whole.
QStringList notEmbeddedSubsets(const QString &pdf)
{
    const QStringList lines = read("pdffonts", { pdf }).split('\n', Qt::SkipEmptyParts);
    if (lines.size() < 3)
        return { "pdffonts lists no font" };
    QStringList wrong;
    for (const QString &font : lines.mid(2)) {
        // name type… encoding emb sub uni object id
        const QStringList columns = font.split(' ', Qt::SkipEmptyParts);
        if (columns.size() < 7 || columns[columns.size() - 5] != "yes" || columns[columns.size() - 4] != "yes")
            wrong << font;
    }
    return wrong;
}

} // namespace

class TestReportCommand : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString file(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // The tool in the test's folder, started through prefix (none, or as
    // another user); bytes limits what a file it writes may hold.
    Run run(const QStringList &arguments, rlim_t bytes = RLIM_INFINITY, const QStringList &prefix = {})
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", "C.UTF-8");
        // Whatever display the test has, the report is drawn without one.
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        tool.setProcessEnvironment(env);
        tool.setWorkingDirectory(m_dir.path());
        tool.setChildProcessModifier([bytes] {
            const rlimit limit { bytes, bytes };
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        const QStringList all = prefix + QStringList { PR_PREPRESS_CHECK } + arguments;
        tool.start(all.front(), all.mid(1));
        if (!tool.waitForFinished(120000)) {
            tool.kill();
            tool.waitForFinished();
        }
        return { tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                 QString::fromUtf8(tool.readAllStandardOutput()), QString::fromUtf8(tool.readAllStandardError()) };
    }

    QStringList entries(const QString &folder) const
    {
        return QDir(file(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Readable by another user, who may not write in it.
        QVERIFY(QFile::setPermissions(m_dir.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther));
        std::string error;
        // Made for the window's first selection; the failing one with a
        // patch of ink in its top band.
        QVERIFY2(write(one(conforming(uniSetA3)), file("good.pdf").toStdString(), &error), error.c_str());
        const Document band = changed(uniSetA3, [](Page &page) {
            const RectMm trim = *page.trim.rect;
            const double left = trim.left + trim.width() / 3;
            page.items.push_back(fill({ left, trim.top - 7, left + 40, trim.top - 3 }, kBlack));
        });
        QVERIFY2(write(band, file("band.pdf").toStdString(), &error), error.c_str());
        QFile text(file("notes.pdf"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Заметки к вёрстке, не PDF.\n");
    }

    // The report of each kind of file, as pdftotext reads it back, with
    // the check printed and its exit status as without --report.
    void readBack_data()
    {
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("summary"); // on the first sheet
        QTest::addColumn<QStringList>("pageSheet"); // on the second, the page's; none without
        QTest::addColumn<QString>("printed"); // on standard output
        // clang-format off
        QTest::newRow("failing") << "band.pdf" << QStringList {} << 1
            << QStringList { "Отчёт о проверке PDF-файла", "УСЛОВИЯ НЕ ВЫПОЛНЕНЫ", "Файл: band.pdf", "Страниц: 1",
                             "Издание: UniSet-70, 840, А3", "Дата и время: ", "Версия программы: ",
                             "Не выполнено условий: 1", "Страницы с замечаниями: 1", "Что сделать:",
                             "• Уберите краску из незапечатываемого поля сверху", "Стр. 1 из 2" }
            << QStringList { "Страница 1 файла «band.pdf»", "1. Краска в незапечатываемом поле сверху",
                             "Незапечатываемое поле", "Стр. 2 из 2" }
            << "7. Незапечатываемое поле: не выполнено";
        QTest::newRow("failing, with --json") << "band.pdf" << QStringList { "--json" } << 1
            << QStringList { "УСЛОВИЯ НЕ ВЫПОЛНЕНЫ", "Что сделать:", "Стр. 1 из 2" }
            << QStringList { "Страница 1 файла «band.pdf»", "Стр. 2 из 2" } << "\"file\":\"band.pdf\"";
        QTest::newRow("passing") << "good.pdf" << QStringList {} << 0
            << QStringList { "УСЛОВИЯ ВЫПОЛНЕНЫ", "Файл: good.pdf", "Все условия выполнены",
                             "Страниц с замечаниями нет.", "Стр. 1 из 1" }
            << QStringList {} << "Все условия выполнены";
        QTest::newRow("not a PDF") << "notes.pdf" << QStringList {} << 2
            << QStringList { "ФАЙЛ НЕ ПРОВЕРЕН", "Файл: notes.pdf", "Страниц: —",
                             "Файл не проверен: Это не PDF-файл.", "Стр. 1 из 1" }
            << QStringList {} << "Файл не проверен: Это не PDF-файл.";
        // clang-format on
    }
    void readBack()
    {
        QFETCH(QString, checked);
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QStringList, summary);
        QFETCH(QStringList, pageSheet);
        QFETCH(QString, printed);
        QTemporaryDir folder;
        const QString target = QDir(folder.path()).filePath("Отчёт.pdf");
        const Run r = run(a3 + options + QStringList { "--report", target, checked });
        QVERIFY2(r.status == status, qPrintable(QString::number(r.status) + "\n" + r.err));
        QCOMPARE(r.err, QString());
        QVERIFY2(r.out.contains(printed), qPrintable(r.out));
        if (options.contains("--json"))
            QCOMPARE(QJsonDocument::fromJson(r.out.toUtf8()).array().size(), 1);

        const QStringList sheets = sheetsOf(target);
        QCOMPARE(sheets.size(), pageSheet.isEmpty() ? 1 : 2);
        for (const QString &text : summary)
            QVERIFY2(sheets[0].contains(text), qPrintable(text + "\n---\n" + sheets[0]));
        for (const QString &text : pageSheet)
            QVERIFY2(sheets[1].contains(text), qPrintable(text + "\n---\n" + sheets[1]));
        QCOMPARE(notEmbeddedSubsets(target), QStringList());
        // Nothing beside the report, nothing among the files checked.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList { "Отчёт.pdf" });
        QCOMPARE(entries("."), (QStringList { "band.pdf", "good.pdf", "notes.pdf" }));
    }

    // A report already there is replaced with --force alone.
    void replacedOnlyWithForce()
    {
        const QString target = file("Прежний.pdf");
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("прежний отчёт");
        old.close();
        const QByteArray before = hashOf(target);

        const Run kept = run(a3 + QStringList { "--report", "Прежний.pdf", "good.pdf" });
        QCOMPARE(kept.status, 2);
        QCOMPARE(kept.out, QString());
        QCOMPARE(kept.err,
                 "prepress-check: отчёт не записан в «Прежний.pdf»: такой файл уже есть, а заменить его можно "
                 "только с --force.\n");
        QCOMPARE(hashOf(target), before);

        const Run replaced = run(a3 + QStringList { "--report", "Прежний.pdf", "--force", "good.pdf" });
        QCOMPARE(replaced.status, 0);
        QCOMPARE(replaced.err, QString());
        QVERIFY(sheetsOf(target).value(0).contains("УСЛОВИЯ ВЫПОЛНЕНЫ"));
        QFile::remove(target);
    }

    // The options that make something else: one sentence, nothing written.
    void notWithOtherOutputs_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("sentence");
        // clang-format off
        QTest::newRow("--draw") << QStringList { "--draw", "1", "good.pdf" } << "--report записывает отчёт о проверке и не сочетается с --draw.";
        QTest::newRow("--fix") << a3 + QStringList { "--fix", "copy.pdf", "good.pdf" } << "--report записывает отчёт о проверке и не сочетается с --fix.";
        QTest::newRow("--fix-into") << a3 + QStringList { "--fix-into", ".", "good.pdf" } << "--report записывает отчёт о проверке и не сочетается с --fix-into.";
        QTest::newRow("--fix-plan") << a3 + QStringList { "--fix-plan", "good.pdf" } << "--report записывает отчёт о проверке и не сочетается с --fix-plan.";
        QTest::newRow("--template") << a3 + QStringList { "--template", "template.pdf" } << "--report записывает отчёт о проверке и не сочетается с --template.";
        QTest::newRow("--suggest") << QStringList { "--suggest", "good.pdf" } << "--report записывает отчёт о проверке и не сочетается с --suggest.";
        QTest::newRow("two files") << a3 + QStringList { "good.pdf", "band.pdf" } << "--report: нужен ровно один файл.";
        QTest::newRow("no file") << a3 << "--report: нужен ровно один файл.";
        // clang-format on
    }
    void notWithOtherOutputs()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, sentence);
        const Run r = run(QStringList { "--report", "Отчёт.pdf" } + arguments);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err.section('\n', 0, 0), "prepress-check: " + sentence);
        QCOMPARE(entries("."), (QStringList { "band.pdf", "good.pdf", "notes.pdf" }));
    }

    // A place the report cannot take: one sentence, exit status 2, the
    // folder as it was and the file checked untouched, whether the place is
    // refused before the check or the writing fails after it.
    void unwritable_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("setUp"); // what is in the way
        QTest::addColumn<QString>("checked");
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("fileLimit"); // bytes a written file may hold; 0: no limit
        QTest::addColumn<QString>("reason");
        // clang-format off
        QTest::newRow("no such folder") << "нет/Отчёт.pdf" << "" << "band.pdf" << false << 0 << "папки «нет» нет";
        QTest::newRow("a file in the folder's place") << "файл/Отчёт.pdf" << "file:файл" << "band.pdf" << false << 0
            << "«файл» — не папка";
        QTest::newRow("read-only folder") << "только чтение/Отчёт.pdf" << "read-only:только чтение" << "band.pdf" << false << 0
            << "нет права писать в папку «только чтение»";
        QTest::newRow("a folder in the report's place") << "папка" << "folder:папка" << "band.pdf" << true << 0
            << "на этом месте папка";
        QTest::newRow("the file checked") << "band.pdf" << "" << "band.pdf" << true << 0 << "это проверяемый файл";
        QTest::newRow("past the file size limit") << "Отчёт.pdf" << "" << "notes.pdf" << false << 4096
            << "файл превысил допустимый размер";
        // clang-format on
    }
    void unwritable()
    {
        QFETCH(QString, target);
        QFETCH(QString, setUp);
        QFETCH(QString, checked);
        QFETCH(bool, force);
        QFETCH(int, fileLimit);
        QFETCH(QString, reason);
        const QString kind = setUp.section(':', 0, 0), name = setUp.section(':', 1);
        // The superuser writes in any folder: another user runs the tool.
        const bool asNobody = kind == "read-only" && ::geteuid() == 0;
        if (kind == "file") {
            QFile in(file(name));
            QVERIFY(in.open(QIODevice::WriteOnly));
        } else if (kind == "folder" || kind == "read-only") {
            QVERIFY(QDir(m_dir.path()).mkdir(name));
            if (kind == "read-only")
                QVERIFY(QFile::setPermissions(file(name),
                                              QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadOther | QFileDevice::ExeOther));
        }
        const QStringList before = entries(".");
        const QByteArray checkedBefore = hashOf(file(checked));

        const QStringList options = force ? QStringList { "--force" } : QStringList {};
        const QStringList nobody = { "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--" };
        const Run r = run(a3 + options + QStringList { "--report", target, checked },
                          fileLimit > 0 ? rlim_t(fileLimit) : RLIM_INFINITY, asNobody ? nobody : QStringList {});
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err, "prepress-check: отчёт не записан в «" + target + "»: " + reason + ".\n");
        QCOMPARE(entries("."), before);
        QCOMPARE(hashOf(file(checked)), checkedBefore);
        if (kind == "folder" || kind == "read-only")
            QCOMPARE(entries(name), QStringList());

        if (kind == "read-only")
            QFile::setPermissions(file(name),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (kind == "file")
            QFile::remove(file(name));
        else if (kind == "folder" || kind == "read-only")
            QDir(file(name)).removeRecursively();
    }
};

QTEST_GUILESS_MAIN(TestReportCommand)
#include "tst_report_command.moc"
