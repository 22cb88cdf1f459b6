// prepress-check as a user runs it: bad files get exit status 2 and their
// one sentence, odd names are checked like any other, the selection is read
// from the options with its aliases and refusals; and in every case the
// file is unchanged and no process or temporary file is left behind.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <memory>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include "fixture.h"
#include "tests/pdf_render/raw_pdf.h"

using namespace fixture;

namespace {

const QStringList a3 = { "--press", "UniSet-70", "--roll", "840", "--format", "А3" };

struct Run {
    int status = -1;
    QByteArray out, err;
};

// Paths are bytes here: a name need not be UTF-8.
QByteArray checksum(const QByteArray &file)
{
    struct stat info {};
    if (::stat(file.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    std::ifstream in(file.toStdString(), std::ios::binary);
    const std::string content { std::istreambuf_iterator<char>(in), {} };
    return QCryptographicHash::hash(QByteArray::fromStdString(content), QCryptographicHash::Sha256);
}

// Single-quoted for the shell, byte for byte.
QByteArray shellQuoted(const QByteArray &text)
{
    QByteArray out = "'";
    for (char c : text)
        out += c == '\'' ? QByteArray("'\\''") : QByteArray(1, c);
    return out + "'";
}

// Processes whose command line names anything under folder.
QStringList processesUsing(const QString &folder)
{
    QStringList found;
    const QByteArray needle = folder.toLocal8Bit();
    for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
        if (pid.toInt() <= 0 || pid.toInt() == getpid())
            continue;
        QFile cmdline("/proc/" + pid + "/cmdline");
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(needle))
            found << pid;
    }
    return found;
}

// A file of the fixtures, made in folder under name (bytes, not text).
using Make = std::function<bool(const QByteArray &path)>;

Make pdf(Document document)
{
    return
        [document](const QByteArray &path) { return write(document, std::filesystem::path(path.toStdString())); };
}

Make bytes(QByteArray content)
{
    return [content](const QByteArray &path) {
        std::ofstream out(path.toStdString(), std::ios::binary);
        out.write(content.constData(), content.size());
        return bool(out);
    };
}

Document conformingA3()
{
    Document d;
    d.pages = { conformingPage(layout_rules::conditionsOf({ 0, 0, 2 })) };
    return d;
}

template<typename Change> Make changedA3(Change change)
{
    Document d = conformingA3();
    change(d);
    return pdf(d);
}

// The options that name a selection, as a user types them.
QStringList optionsOf(const layout_rules::Selection &s)
{
    QStringList options = { "--press",  layout_rules::pressNames[s.press],
                            "--roll",   layout_rules::rollWidthsOf(s.press).names[s.rollWidth],
                            "--format", layout_rules::formatNames[s.format] };
    if (layout_rules::conditionsOf(s).isMagazine())
        options << "--magazine"
                << (s.magazineType == layout_rules::MagazineType::WithPinHoles ? "с-графейками" : "без-графеек")
                << "--binding" << (s.binding == layout_rules::Binding::Glue ? "клей" : "скрепка");
    return options;
}

// P passed, F failed, N not applicable, A advice: rules 1 to 10 of a JSON report.
QString verdictLetters(const QJsonObject &report)
{
    const QHash<QString, QChar> letters
        = { { "passed", 'P' }, { "failed", 'F' }, { "not-applicable", 'N' }, { "advice", 'A' } };
    QString out;
    for (const QJsonValue &rule : report["rules"].toArray())
        if (rule["number"].toInt() > 0)
            out += letters.value(rule["verdict"].toString(), '?');
    return out;
}

QString notesOf(const QJsonObject &report)
{
    QStringList all;
    for (const QJsonValue &note : report["notes"].toArray())
        all << note.toString();
    for (const QJsonValue &page : report["pages"].toArray())
        for (const QJsonValue &note : page["notes"].toArray())
            all << note.toString();
    return all.join(' ');
}

} // namespace

Q_DECLARE_METATYPE(Make)
Q_DECLARE_METATYPE(Document)

class TestPrepressCheck : public QObject {
    Q_OBJECT

    QTemporaryDir m_files; // the fixtures
    QTemporaryDir m_tmp; // the tool's TMPDIR, empty after every run

    // The tool run through the shell with arguments as raw bytes, which
    // QProcess would pass as text.
    Run runBytes(const QList<QByteArray> &arguments)
    {
        QByteArray script = "exec " + shellQuoted(PR_PREPRESS_CHECK);
        for (const QByteArray &argument : arguments)
            script += " " + shellQuoted(argument);
        QFile file(m_files.path() + "/run.sh");
        if (!file.open(QIODevice::WriteOnly) || file.write(script + "\n") < 0)
            return {};
        file.close();
        QProcess shell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", m_tmp.path());
        shell.setProcessEnvironment(env);
        shell.start("/bin/sh", { file.fileName() });
        shell.waitForFinished(120000);
        return { shell.exitCode(), shell.readAllStandardOutput(), shell.readAllStandardError() };
    }

    Run run(const QStringList &arguments, const QProcessEnvironment &extra = {})
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", m_tmp.path());
        env.insert("LC_ALL", "C.UTF-8");
        for (const QString &key : extra.keys())
            env.insert(key, extra.value(key));
        tool.setProcessEnvironment(env);
        tool.start(PR_PREPRESS_CHECK, arguments);
        if (!tool.waitForFinished(120000)) {
            tool.kill();
            tool.waitForFinished();
        }
        Run result;
        result.status = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
        result.out = tool.readAllStandardOutput();
        result.err = tool.readAllStandardError();
        return result;
    }

    // A run leaves the file as it was, no temporary file and no process.
    void verifyNothingLeft(const QByteArray &file, const QByteArray &before)
    {
        if (!before.isEmpty())
            QCOMPARE(checksum(file), before);
        QCOMPARE(QDir(m_tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QCOMPARE(processesUsing(m_files.path()), QStringList());
    }

    QString path(const QByteArray &name) { return m_files.path() + "/" + QString::fromUtf8(name); }
    QByteArray bytePath(const QByteArray &name) { return QFile::encodeName(m_files.path()) + "/" + name; }

private slots:
    void refusedFiles_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("sentence");
        Document truncated = conformingA3(), locked = conformingA3(), loop = conformingA3();
        truncated.damage = Document::Truncated;
        locked.userPassword = "user";
        locked.ownerPassword = "owner";
        loop.damage = Document::PageTreeLoop;
        // clang-format off
        QTest::newRow("empty file")          << bytes("") << "Файл пуст.";
        QTest::newRow("text renamed .pdf")   << bytes("Dear customer,\nthe file follows.\n") << "Это не PDF-файл.";
        QTest::newRow("truncated")           << pdf(truncated) << "Файл повреждён и не восстанавливается.";
        QTest::newRow("header and rubbish")  << bytes("%PDF-1.7\n" + QByteArray(4000, 'x')) << "Файл повреждён и не восстанавливается.";
        QTest::newRow("user password")       << pdf(locked) << "Файл защищён паролем на открытие.";
        QTest::newRow("no pages")            << pdf(Document {}) << "В файле нет ни одной страницы.";
        QTest::newRow("page tree loop")      << pdf(loop) << "Дерево страниц файла замкнуто в петлю.";
        QTest::newRow("no MediaBox")         << changedA3([](Document &d) { d.pages[0].media = {}; }) << "У страницы 1 нет MediaBox.";
        QTest::newRow("MediaBox of names")   << changedA3([](Document &d) { d.pages[0].media.literal = "[0 0 /A 100]"; }) << "MediaBox страницы 1 — не четыре числа.";
        QTest::newRow("MediaBox of 3 numbers") << changedA3([](Document &d) { d.pages[0].media.literal = "[0 0 100]"; }) << "MediaBox страницы 1 — не четыре числа.";
        QTest::newRow("MediaBox of no area") << changedA3([](Document &d) { d.pages[0].media.literal = "[0 0 0 100]"; }) << "MediaBox страницы 1 не имеет площади.";
        QTest::newRow("second page too large") << changedA3([](Document &d) {
                d.pages.push_back(d.pages[0]);
                d.pages[1].media.literal = "[0 0 14401 1000]";
            }) << "Страница 2 больше 14 400 единиц PDF.";
        QTest::newRow("a directory")         << Make([](const QByteArray &p) { return ::mkdir(p.constData(), 0755) == 0; }) << "Это папка, а не файл.";
        QTest::newRow("a named pipe")        << Make([](const QByteArray &p) { return ::mkfifo(p.constData(), 0644) == 0; }) << "Это не обычный файл.";
        QTest::newRow("no such file")        << Make([](const QByteArray &) { return true; }) << "Файл не найден.";
        QTest::newRow("a page tree 100,000 levels deep") << bytes(QByteArray::fromStdString(raw::deepPageTree(100000))) << "Страница 1 слишком сложна для проверки";
        QTest::newRow("a page listed a million times") << bytes(QByteArray::fromStdString(raw::pageListed(1000000))) << "В файле больше 10 000 страниц: такой файл не проверяется.";
        QTest::newRow("a huge integer in the page tree") << bytes(QByteArray::fromStdString([] {
                raw::Document d;
                d.page(raw::abc(), {}, {}, "/StructParents 99999999999999999999999");
                return d.bytes();
            }())) << "Страница 1 повреждена и не читается.";
        QTest::newRow("a content of 200,000 numbers in one array") << bytes(QByteArray::fromStdString(raw::arrayOfNumbers(200000))) << "Страница 1 слишком сложна для проверки";
        // clang-format on
    }
    void refusedFiles()
    {
        QFETCH(Make, make);
        QFETCH(QString, sentence);
        static int count = 0;
        const QByteArray name = "refused-" + QByteArray::number(++count) + ".pdf";
        QVERIFY(make(bytePath(name)));
        const QByteArray before = checksum(bytePath(name));
        const Run r = run(a3 + QStringList { "--", path(name) });
        QCOMPARE(r.status, 2);
        QCOMPARE(QString::fromUtf8(r.out), "Файл: " + path(name) + "\nФайл не проверен: " + sentence + "\n");
        QCOMPARE(r.err, QByteArray());
        verifyNothingLeft(bytePath(name), before);
    }

    // A few rows of the table of whole checks through the tool (the engine
    // runs them all): the exit status follows the verdicts, the notes come
    // through, and nothing is left behind.
    void verdicts_data()
    {
        QTest::addColumn<Document>("document");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("note");
        const std::set<std::string> few = { "conforming UniSet-70 840 А3", "conforming А4 без графеек, скрепка",
                                            "3: 8 mm of margin on the left", "10: no crop marks",
                                            "repaired cross-reference" };
        std::size_t found = 0;
        for (const Case &c : verdictCases()) {
            if (!few.count(c.name))
                continue;
            ++found;
            QTest::newRow(c.name.c_str()) << c.document << optionsOf(c.selection)
                                          << QString::fromStdString(c.verdicts) << QString::fromStdString(c.note);
        }
        if (found != few.size())
            qFatal("a row named here is no longer in the table of whole checks");
    }
    void verdicts()
    {
        QFETCH(Document, document);
        QFETCH(QStringList, options);
        QFETCH(QString, expected);
        QFETCH(QString, note);
        const QString file = path("table.pdf");
        QFile::remove(file);
        QVERIFY(write(document, file.toStdString()));
        const QByteArray before = checksum(file.toUtf8());
        const Run r = run(options + QStringList { "--json", file });
        QCOMPARE(r.status, expected.contains('F') || expected.contains('J') ? 1 : 0);
        const QJsonObject report = QJsonDocument::fromJson(r.out).array().at(0).toObject();
        QCOMPARE(verdictLetters(report), expected);
        QCOMPARE(report["failed"].toInt(), int(expected.count('F')));
        if (note.isEmpty())
            QCOMPARE(notesOf(report), QString());
        else
            QVERIFY2(notesOf(report).contains(note), qPrintable(notesOf(report)));
        verifyNothingLeft(file.toUtf8(), before);
    }

    // Root reads any file, so the check runs as nobody for this one.
    void unreadableFile()
    {
        const QString file = path("locked-away.pdf");
        QVERIFY(write(conformingA3(), file.toStdString()));
        QVERIFY(QFile::setPermissions(file, {}));
        QFile::setPermissions(m_files.path(),
                              QFile::permissions(m_files.path()) | QFile::ExeOther | QFile::ReadOther);
        QStringList arguments = a3 + QStringList { "--", file };
        QString program = PR_PREPRESS_CHECK;
        if (getuid() == 0) {
            arguments = QStringList { "--reuid=65534", "--regid=65534", "--clear-groups", program } + arguments;
            program = "setpriv";
        }
        QProcess tool;
        tool.start(program, arguments);
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()),
                 "Файл: " + file + "\nФайл не проверен: Файл не удаётся прочитать: нет прав на чтение.\n");
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Files with faults that the check reads through: a note, then the rules.
    void checkedWithANote_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("note");
        Document repaired = conformingA3(), owner = conformingA3();
        repaired.damage = Document::Xref;
        owner.ownerPassword = "owner";
        // clang-format off
        QTest::newRow("repaired cross-reference") << pdf(repaired) << "Файл был повреждён и восстановлен при чтении.";
        QTest::newRow("owner password only")      << pdf(owner) << "Файл защищён паролем на изменение; проверен без пароля.";
        QTest::newRow("reversed TrimBox")         << changedA3([](Document &d) { d.pages[0].trim.where = Where::Reversed; }) << "стр. 1: TrimBox задан с переставленными углами.";
        QTest::newRow("indirect TrimBox")         << changedA3([](Document &d) { d.pages[0].trim.where = Where::Indirect; }) << "стр. 1: TrimBox задан косвенным объектом.";
        QTest::newRow("UserUnit 2")               << changedA3([](Document &d) { d.pages[0].userUnit = 2; }) << "стр. 1: Единица PDF страницы — 2/72 дюйма (UserUnit).";
        // clang-format on
    }
    void checkedWithANote()
    {
        QFETCH(Make, make);
        QFETCH(QString, note);
        const QString file = path("noted.pdf");
        QFile::remove(file);
        QVERIFY(make(file.toUtf8()));
        const QByteArray before = checksum(file.toUtf8());
        const Run r = run(a3 + QStringList { file });
        QCOMPARE(r.status, 0);
        QVERIFY2(QString::fromUtf8(r.out).contains("Примечания:\n      " + note + "\n"), r.out.constData());
        verifyNothingLeft(file.toUtf8(), before);
    }

    // A name is never read as an option nor changes the outcome.
    void oddNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("leading hyphen") << QByteArray("-rf.pdf") << "-rf.pdf";
        QTest::newRow("leading hyphens") << QByteArray("--json.pdf") << "--json.pdf";
        QTest::newRow("spaces") << QByteArray("gazeta nomer 5.pdf") << "gazeta nomer 5.pdf";
        QTest::newRow("newline") << QByteArray("two\nlines.pdf") << "two\\nlines.pdf";
        QTest::newRow("not UTF-8") << QByteArray("\xC7\xE0\xEA\xE0\xE7.pdf") << "\\xC7\\xE0\\xEA\\xE0\\xE7.pdf";
        QTest::newRow("Cyrillic") << QByteArray("Заказ.pdf") << "Заказ.pdf";
    }
    void oddNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        QList<QByteArray> options;
        for (const QString &option : a3)
            options << option.toUtf8();
        for (const Make &make : { pdf(conformingA3()), bytes("") }) {
            const QByteArray plain = bytePath("plain.pdf"), odd = bytePath(name);
            // Qt cannot name a file whose name is not UTF-8, nor remove it.
            const std::unique_ptr<const char, void (*)(const char *)> removeOdd(
                odd.constData(), [](const char *p) { ::unlink(p); });
            ::unlink(plain.constData());
            ::unlink(odd.constData());
            QVERIFY(make(plain) && make(odd));
            const QByteArray before = checksum(odd);
            const Run expected = runBytes(options + QList<QByteArray> { "--", plain });
            const Run got = runBytes(options + QList<QByteArray> { "--", odd });
            QCOMPARE(got.status, expected.status);
            const QByteArray head = "Файл: " + QFile::encodeName(m_files.path()) + "/" + shown.toUtf8() + "\n";
            QVERIFY2(got.out.startsWith(head), got.out.constData());
            QCOMPARE(got.out.mid(head.size()), expected.out.mid(expected.out.indexOf('\n') + 1));
            verifyNothingLeft(odd, before);

            // The JSON stays valid UTF-8 whatever the name.
            const Run json = runBytes(options + QList<QByteArray> { "--json", "--", odd });
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(json.out, &error);
            QCOMPARE(error.error, QJsonParseError::NoError);
            QCOMPARE(doc.array().size(), 1);
        }
    }

    // How the options become a selection, as the JSON report names it.
    void selections_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("selection");
        // clang-format off
        QTest::newRow("as the window writes it") << QStringList { "--press", "UniSet-70", "--roll", "840", "--format", "А3" } << "UniSet-70, 840, А3";
        QTest::newRow("Latin A, aliases")        << QStringList { "--press", "uniset", "--roll", "700", "--format", "a2" } << "UniSet-70, 700, А2";
        QTest::newRow("with equals signs")       << QStringList { "--press=RondoSet-170", "--format=A3" } << "RondoSet-170, 840, А3";
        QTest::newRow("magazine defaults")       << QStringList { "--press", "UniSet-70", "--roll", "840", "--format", "А4" } << "UniSet-70, 840, А4, без графеек, на скрепку";
        QTest::newRow("magazine in Russian")     << QStringList { "--press", "UniSet-70", "--roll", "840", "--format", "A4", "--magazine", "с-графейками", "--binding", "клей" } << "UniSet-70, 840, А4, с графейками, на клей";
        QTest::newRow("magazine ASCII aliases")  << QStringList { "--press", "UniSet-70", "--roll", "840", "--format", "A4", "--magazine", "with-pin-holes", "--binding", "staple" } << "UniSet-70, 840, А4, с графейками, на скрепку";
        // clang-format on
    }
    void selections()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, selection);
        const QString file = path("selection.pdf");
        QFile::remove(file);
        QVERIFY(write(conformingA3(), file.toStdString()));
        const Run r = run(options + QStringList { "--json", file });
        const QJsonDocument doc = QJsonDocument::fromJson(r.out);
        QCOMPARE(doc.array().at(0).toObject()["selection"].toString(), selection);
    }

    void wrongArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString file = "x.pdf";
        // clang-format off
        QTest::newRow("RondoSet-170 А4")     << QStringList { "--press", "RondoSet-170", "--format", "А4", file } << "RondoSet-170, 840, А4: Этот формат на печатной машине не печатается.";
        QTest::newRow("RondoSet-170 roll 800") << QStringList { "--press", "RondoSet-170", "--roll", "800", "--format", "А3", file } << "RondoSet-170 печатает на роле шириной 840, а не «800».";
        QTest::newRow("UniSet-70 А1")        << QStringList { "--press", "UniSet-70", "--roll", "840", "--format", "A1", file } << "UniSet-70, 840, А1: Этот формат на печатной машине не печатается.";
        QTest::newRow("UniSet-70 800 А4")    << QStringList { "--press", "UniSet-70", "--roll", "800", "--format", "A4", file } << "UniSet-70, 800, А4: Этот формат на печатной машине не печатается.";
        QTest::newRow("magazine option on А3") << QStringList { "--press", "UniSet-70", "--roll", "840", "--format", "A3", "--binding", "glue", file } << "--magazine и --binding относятся только к журналу А4 на UniSet-70, 840.";
        QTest::newRow("unknown binding")     << QStringList { "--press", "UniSet-70", "--roll", "840", "--format", "A4", "--binding", "thread", file } << "--binding: «thread» — нужно скрепка или клей.";
        QTest::newRow("no press")            << QStringList { "--format", "A3", file } << "не указана печатная машина (--press).";
        QTest::newRow("no roll for UniSet-70") << QStringList { "--press", "UniSet-70", "--format", "A3", file } << "не указана ширина роля (--roll).";
        QTest::newRow("unknown press")       << QStringList { "--press", "Heidelberg", "--format", "A3", file } << "печатная машина «Heidelberg» не из списка: UniSet-70, RondoSet-170.";
        QTest::newRow("unknown format")      << QStringList { "--press", "UniSet-70", "--roll", "840", "--format", "B5", file } << "формат «B5» не из списка: А1, А2, А3, А4, А5, А6.";
        QTest::newRow("unknown option")      << QStringList { "--pres", "UniSet-70", file } << "неизвестный параметр «--pres».";
        QTest::newRow("option without value") << QStringList { "--format" } << "у параметра «--format» нет значения.";
        QTest::newRow("no file")             << a3 << "не указан ни один файл.";
        QTest::newRow("jobs 0")              << QStringList { "--jobs", "0" } + a3 + QStringList { file } << "--jobs: нужно целое число от 1 до 1024, а не «0».";
        QTest::newRow("--fix for two files") << a3 + QStringList { "--fix", "out.pdf", file, file } << "--fix записывает копию одного файла; для нескольких укажите --fix-into ПАПКА.";
        QTest::newRow("--fix and --fix-into") << a3 + QStringList { "--fix", "out.pdf", "--fix-into", "dir", file } << "укажите либо --fix, либо --fix-into.";
        QTest::newRow("--force without --fix") << a3 + QStringList { "--force", file } << "--mirror-bleed относится только к --fix и --fix-into, --force — к ним и к --template.";
        QTest::newRow("--fix without value") << a3 + QStringList { file, "--fix" } << "у параметра «--fix» нет значения.";
        // clang-format on
    }
    void wrongArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run r = run(arguments);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(QString::fromUtf8(r.err), "prepress-check: " + message + "\nПодробнее: prepress-check --help\n");
    }

    void helpAndVersion()
    {
        const Run help = run({ "--help" });
        QCOMPARE(help.status, 0);
        for (const char *option : { "--press", "--roll", "--format", "--magazine", "--binding", "--json", "--jobs",
                                    "--timeout", "без-графеек", "with-pin-holes", "staple" })
            QVERIFY2(help.out.contains(option), option);
        const Run version = run({ "--version" });
        QCOMPARE(version.status, 0);
        QVERIFY(version.out.startsWith("prepress-check "));
    }

    // The worst outcome of all files is the exit status.
    void severalFiles()
    {
        const QString empty = path("several-empty.pdf"), good = path("several-good.pdf");
        QVERIFY(bytes("")(empty.toUtf8()));
        QVERIFY(write(conformingA3(), good.toStdString()));
        const Run r = run(a3 + QStringList { good, empty });
        QCOMPARE(r.status, 2);
        // One block a file, each headed by its name; rule 1, "Файл", is no head.
        QVERIFY(r.out.startsWith("Файл: " + good.toUtf8() + "\n"));
        QCOMPARE(r.out.count("\n\nФайл: "), 1);
        QVERIFY(r.out.contains("\n\nФайл: " + empty.toUtf8() + "\nФайл не проверен: Файл пуст.\n"));
        const Run json = run(a3 + QStringList { "--json", empty, good, empty });
        QCOMPARE(QJsonDocument::fromJson(json.out).array().size(), 3);
    }

    // Ghostscript missing, crashing or past its time limit: the file is not
    // checked, and nothing is left behind.
    void ghostscriptFails_data()
    {
        QTest::addColumn<QByteArray>("script"); // the gs that PATH finds; empty for none
        QTest::addColumn<QStringList>("extra");
        QTest::newRow("missing") << QByteArray() << QStringList();
        QTest::newRow("crashing") << QByteArray("#!/bin/sh\nkill -SEGV $$\n") << QStringList();
        QTest::newRow("past its time limit")
            << QByteArray("#!/bin/sh\nexec /bin/sleep 600 \"$0\"\n") << QStringList { "--timeout", "2" };
    }
    void ghostscriptFails()
    {
        QFETCH(QByteArray, script);
        QFETCH(QStringList, extra);
        QTemporaryDir bin;
        if (!script.isEmpty()) {
            QFile gs(bin.path() + "/gs");
            QVERIFY(gs.open(QIODevice::WriteOnly));
            gs.write(script);
            gs.close();
            gs.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QString file = path("for-gs.pdf");
        QFile::remove(file);
        QVERIFY(write(conformingA3(), file.toStdString()));
        const QByteArray before = checksum(file.toUtf8());
        QProcessEnvironment env;
        env.insert("PATH", bin.path());
        const Run r = run(extra + a3 + QStringList { file }, env);
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.startsWith(("Файл: " + file + "\nФайл не проверен: ").toUtf8()));
        QCOMPARE(r.out.count('\n'), 2);
        verifyNothingLeft(file.toUtf8(), before);
        QCOMPARE(processesUsing(bin.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestPrepressCheck)
#include "tst_prepress_check.moc"
