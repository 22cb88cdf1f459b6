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
#include "pdf_check/template.h"
#include "tests/pdf_render/raw_pdf.h"

using namespace fixture;

namespace {

// The press, roll width and format that most tests pass. conformingA3() builds its page for the
// same selection by index, so the two have to be changed together.
const QStringList a3 = { "--press", "UniSet-70", "--roll", "840", "--format", "А3" };

// Status keeps -1 when the tool crashed or was killed, which matches none of the statuses 0, 1 and
// 2 that the tests expect. The output stays in bytes so that a name that is not UTF-8 can be
// compared exactly.
struct Run {
    int status = -1;
    QByteArray out, err;
};

// Paths are bytes here: a name need not be UTF-8.
QByteArray checksum(const QByteArray &file)
{
    // Only a regular file is read: opening a named pipe would block until a writer came. A
    // directory, a pipe or a missing file gives an empty result, which verifyNothingLeft() takes
    // as having no content to compare.
    struct stat info {};
    if (::stat(file.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    // The stream takes the name as bytes, so names that QFile cannot express work too. An empty
    // file still gives a 32-byte hash and so is compared like any other.
    std::ifstream in(file.toStdString(), std::ios::binary);
    const std::string content { std::istreambuf_iterator<char>(in), {} };
    return QCryptographicHash::hash(QByteArray::fromStdString(content), QCryptographicHash::Sha256);
}

// Single-quoted for the shell, byte for byte.
QByteArray shellQuoted(const QByteArray &text)
{
    QByteArray out = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'. Newlines and bytes that are not UTF-8 go
    // through unchanged.
    for (char c : text)
        out += c == '\'' ? QByteArray("'\\''") : QByteArray(1, c);
    return out + "'";
}

// Processes whose command line names anything under folder.
QStringList processesUsing(const QString &folder)
{
    QStringList found;
    // The kernel separates the arguments in cmdline with zero bytes; a search in the raw bytes
    // finds the folder in whichever argument holds it.
    const QByteArray needle = folder.toLocal8Bit();
    for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
        // Entries such as "self" and "sys" are not numbers and convert to 0, so they are skipped
        // together with the test's own process.
        if (pid.toInt() <= 0 || pid.toInt() == getpid())
            continue;
        // A process may end between the listing and this open; it then counts as gone rather than
        // as an error.
        QFile cmdline("/proc/" + pid + "/cmdline");
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(needle))
            found << pid;
    }
    return found;
}

// A file of the fixtures, made in folder under name (bytes, not text).
using Make = std::function<bool(const QByteArray &path)>;

// The document is captured by value because the maker is stored in a test table and called after
// the _data function that built it has returned.
Make pdf(Document document)
{
    return
        [document](const QByteArray &path) { return write(document, std::filesystem::path(path.toStdString())); };
}

// Gives a maker that writes exactly this content, for files that the document writer would not
// produce. It returns false if the path cannot be opened, and the tests then stop at their
// QVERIFY.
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
    // The indices must name the selection of a3, because checkedWithANote() expects status 0 when
    // this page is checked with those options.
    d.pages = { conformingPage(layout_rules::conditionsOf({ 0, 0, 2 })) };
    return d;
}

// The change runs at once, on a fresh conforming document, and the maker keeps the result. A row
// therefore differs from a conforming file in just what its lambda touches.
template<typename Change> Make changedA3(Change change)
{
    Document d = conformingA3();
    change(d);
    return pdf(d);
}

// The options that name a selection, as a user types them.
QStringList optionsOf(const layout_rules::Selection &s)
{
    // rollWidth is an index into the list of the chosen press, not into one common list, so its
    // name has to be looked up through s.press.
    QStringList options = { "--press",  layout_rules::pressNames[s.press],
                            "--roll",   layout_rules::rollWidthsOf(s.press).names[s.rollWidth],
                            "--format", layout_rules::formatNames[s.format] };
    // The magazine options are added only for a magazine selection, since the tool refuses them
    // for other formats, as the row "magazine option on А3" shows.
    if (layout_rules::conditionsOf(s).isMagazine())
        options << "--magazine"
                << (s.magazineType == layout_rules::MagazineType::WithPinHoles ? "с-графейками" : "без-графеек")
                << "--binding" << (s.binding == layout_rules::Binding::Glue ? "клей" : "скрепка");
    return options;
}

// P passed, F failed, N not applicable, A advice: rules 1 to 10 of a JSON report.
QString verdictLetters(const QJsonObject &report)
{
    // Passed, failed and not-applicable in that order give "PFN". An unknown verdict gives '?', so
    // a mismatch shows at the position of its rule.
    const QHash<QString, QChar> letters
        = { { "passed", 'P' }, { "failed", 'F' }, { "not-applicable", 'N' }, { "advice", 'A' } };
    QString out;
    // toInt() gives 0 for a missing number as well, so entries without a positive number add no
    // letter and do not shift the others.
    for (const QJsonValue &rule : report["rules"].toArray())
        if (rule["number"].toInt() > 0)
            out += letters.value(rule["verdict"].toString(), '?');
    return out;
}

QString notesOf(const QJsonObject &report)
{
    // The notes of the file come first, then those of each page in report order. With no notes at
    // all the result is empty, which verdicts() relies on for rows without an expected note.
    QStringList all;
    for (const QJsonValue &note : report["notes"].toArray())
        all << note.toString();
    for (const QJsonValue &page : report["pages"].toArray())
        for (const QJsonValue &note : page["notes"].toArray())
            all << note.toString();
    return all.join(' ');
}

// A newspaper page laid out as conformingPage lays it, for a trim of any
// size: 10 mm of margin, a 3 mm BleedBox, artwork inside the bands, text
// and crop marks.
Document newspaper(const layout_rules::Conditions &c, double width, double height)
{
    const RectMm trim { 10, 10, 10 + width, 10 + height };
    const RectMm media { 0, 0, width + 20, height + 20 };
    Page page;
    page.media.rect = media;
    page.trim.rect = trim;
    page.bleed.rect = RectMm { trim.left - 3, trim.bottom - 3, trim.right + 3, trim.top + 3 };
    const auto &b = c.bands;
    page.items.push_back(fill(
        { trim.left + b.left + 1, trim.bottom + b.bottom + 1, trim.right - b.right - 1, trim.top - b.top - 1 }));
    page.items.push_back(text(trim.left + 20, trim.top - 30, 12, "Headline", true));
    for (const Item &mark : cropMarks(trim, media, 3))
        page.items.push_back(mark);
    return one(page);
}

// One page of mediaBox (in PDF units) and the entries added, as bytes: a
// file of a few hundred bytes whatever the size of its page.
Make onePage(const std::string &mediaBox, const std::string &entries = {}, int pages = 1)
{
    raw::Pdf pdf;
    pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int i = 0; i < pages; ++i)
        kids += raw::ref(3 + i) + " ";
    pdf.add("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    for (int i = 0; i < pages; ++i)
        pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 "
                + (i + 1 < pages ? std::string("595.2756 841.8898") : mediaBox) + "] " + entries + " >>");
    return bytes(QByteArray::fromStdString(pdf.bytes()));
}

} // namespace

Q_DECLARE_METATYPE(Make)
Q_DECLARE_METATYPE(Document)
Q_DECLARE_METATYPE(layout_rules::Selection)

class TestPrepressCheck : public QObject {
    Q_OBJECT

    QTemporaryDir m_files; // the fixtures
    // Kept apart from m_files, where the fixtures and run.sh stay between runs and would be taken
    // for leftovers.
    QTemporaryDir m_tmp; // the tool's TMPDIR, empty after every run

    // The tool run through the shell with arguments as raw bytes, which
    // QProcess would pass as text.
    Run runBytes(const QList<QByteArray> &arguments)
    {
        // exec puts the tool in place of the shell, so the exit status is the tool's own and no
        // shell naming the fixture folder stays beside it.
        QByteArray script = "exec " + shellQuoted(PR_PREPRESS_CHECK);
        for (const QByteArray &argument : arguments)
            script += " " + shellQuoted(argument);
        QFile file(m_files.path() + "/run.sh");
        // A script that cannot be written gives the default Run with status -1.
        if (!file.open(QIODevice::WriteOnly) || file.write(script + "\n") < 0)
            return {};
        // Closing flushes the script to disk before the shell reads it.
        file.close();
        QProcess shell;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", m_tmp.path());
        shell.setProcessEnvironment(env);
        shell.start("/bin/sh", { file.fileName() });
        shell.waitForFinished(120000);
        return { shell.exitCode(), shell.readAllStandardOutput(), shell.readAllStandardError() };
    }

    // Entries of extra are applied last, so they can replace inherited variables as well as the
    // two set here; ghostscriptFails() replaces PATH this way.
    Run run(const QStringList &arguments, const QProcessEnvironment &extra = {})
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", m_tmp.path());
        // Fixes a UTF-8 locale, so that Cyrillic names and sentences do not depend on the settings
        // of the machine that runs the tests.
        env.insert("LC_ALL", "C.UTF-8");
        for (const QString &key : extra.keys())
            env.insert(key, extra.value(key));
        tool.setProcessEnvironment(env);
        tool.start(PR_PREPRESS_CHECK, arguments);
        // After two minutes the tool is killed and waited for, so that it has ended before the
        // caller looks for remaining processes.
        if (!tool.waitForFinished(120000)) {
            tool.kill();
            tool.waitForFinished();
        }
        Run result;
        // exitCode() means nothing after a crash or a kill, so such a run is reported as -1.
        result.status = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
        result.out = tool.readAllStandardOutput();
        result.err = tool.readAllStandardError();
        return result;
    }

    // A run leaves the file as it was, no temporary file and no process.
    void verifyNothingLeft(const QByteArray &file, const QByteArray &before)
    {
        // An empty checksum means there was no regular file before the run, as for the directory,
        // the pipe and the missing file of refusedFiles().
        if (!before.isEmpty())
            QCOMPARE(checksum(file), before);
        // Hidden entries are listed too, so a temporary file whose name begins with a dot is also
        // found.
        QCOMPARE(QDir(m_tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        // The tool gets its file by full path, so a process started with that path has the folder
        // in its command line. A failed QCOMPARE returns from this helper only; the test function
        // that called it goes on, though it is marked as failed.
        QCOMPARE(processesUsing(m_files.path()), QStringList());
    }

    // For names that are valid UTF-8 only, since the conversion to text would lose other bytes;
    // those names go through bytePath().
    QString path(const QByteArray &name) { return m_files.path() + "/" + QString::fromUtf8(name); }
    // Joins the name to the folder without decoding it, so the bytes reach the file system and the
    // shell script unchanged.
    QByteArray bytePath(const QByteArray &name) { return QFile::encodeName(m_files.path()) + "/" + name; }

private slots:
    void refusedFiles_data()
    {
        // Each row pairs a maker with the sentence the tool must print after "Файл не проверен: ".
        // The sentence is compared in full, down to its final punctuation.
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("sentence");
        Document truncated = conformingA3(), locked = conformingA3(), loop = conformingA3();
        truncated.damage = Document::Truncated;
        // A user password is needed to open the file, hence a refusal. With an owner password
        // alone the file is checked and only gets a note, as in checkedWithANote_data().
        locked.userPassword = "user";
        locked.ownerPassword = "owner";
        loop.damage = Document::PageTreeLoop;
        // clang-format off
        QTest::newRow("empty file")          << bytes("") << "Файл пуст.";
        QTest::newRow("text renamed .pdf")   << bytes("Dear customer,\nthe file follows.\n") << "Это не PDF-файл.";
        QTest::newRow("truncated")           << pdf(truncated) << "Файл повреждён и не восстанавливается.";
        // The header makes it a PDF by name, but nothing after it can be read, so it counts as
        // damaged and not as another kind of file.
        QTest::newRow("header and rubbish")  << bytes("%PDF-1.7\n" + QByteArray(4000, 'x')) << "Файл повреждён и не восстанавливается.";
        QTest::newRow("user password")       << pdf(locked) << "Файл защищён паролем на открытие.";
        QTest::newRow("no pages")            << pdf(Document {}) << "В файле нет ни одной страницы.";
        QTest::newRow("page tree loop")      << pdf(loop) << "Дерево страниц файла замкнуто в петлю.";
        QTest::newRow("no MediaBox")         << changedA3([](Document &d) { d.pages[0].media = {}; }) << "У страницы 1 нет MediaBox.";
        // literal stands in the file in place of the box's numbers. Four entries with a name among
        // them and only three numbers must lead to the same sentence.
        QTest::newRow("MediaBox of names")   << changedA3([](Document &d) { d.pages[0].media.literal = "[0 0 /A 100]"; }) << "MediaBox страницы 1 — не четыре числа.";
        QTest::newRow("MediaBox of 3 numbers") << changedA3([](Document &d) { d.pages[0].media.literal = "[0 0 100]"; }) << "MediaBox страницы 1 — не четыре числа.";
        // The box runs from x = 0 to x = 0 and from y = 0 to y = 100, so its area is 0 × 100 = 0
        // although it has four valid numbers.
        QTest::newRow("MediaBox of no area") << changedA3([](Document &d) { d.pages[0].media.literal = "[0 0 0 100]"; }) << "MediaBox страницы 1 не имеет площади.";
        QTest::newRow("second page too large") << changedA3([](Document &d) {
                d.pages.push_back(d.pages[0]);
                // One unit above the limit of 14 400. The first page stays conforming, so the
                // sentence must name page 2 and not just the first page of the file.
                d.pages[1].media.literal = "[0 0 14401 1000]";
            }) << "Страница 2 больше 14 400 единиц PDF.";
        // The directory has a name ending in .pdf like the other rows, so the refusal has to come
        // from the type of the entry, not from its name.
        QTest::newRow("a directory")         << Make([](const QByteArray &p) { return ::mkdir(p.constData(), 0755) == 0; }) << "Это папка, а не файл.";
        // Nothing ever writes to the pipe, so a tool that simply opened it for reading would hang
        // until run() killed it.
        QTest::newRow("a named pipe")        << Make([](const QByteArray &p) { return ::mkfifo(p.constData(), 0644) == 0; }) << "Это не обычный файл.";
        // Creates nothing but reports success, so that the QVERIFY in refusedFiles() lets the run
        // go ahead.
        QTest::newRow("no such file")        << Make([](const QByteArray &) { return true; }) << "Файл не найден.";
        // The depth must end in an ordinary refusal: a crash, for example from a stack overflow,
        // would give status -1 instead of 2.
        QTest::newRow("a page tree 100,000 levels deep") << bytes(QByteArray::fromStdString(raw::deepPageTree(100000))) << "Страница 1 слишком сложна для проверки";
        // A hundred times the limit of 10 000 pages that the sentence names.
        QTest::newRow("a page listed a million times") << bytes(QByteArray::fromStdString(raw::pageListed(1000000))) << "В файле больше 10 000 страниц: такой файл не проверяется.";
        // The number is beyond what a 64-bit integer holds (at most 9223372036854775807), so the
        // page has to be refused without a crash on the conversion.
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
        // Each row gets a name of its own: the directory and the pipe of earlier rows stay in the
        // folder, and the row "no such file" needs a name that nothing has used.
        static int count = 0;
        const QByteArray name = "refused-" + QByteArray::number(++count) + ".pdf";
        QVERIFY(make(bytePath(name)));
        const QByteArray before = checksum(bytePath(name));
        const Run r = run(a3 + QStringList { "--", path(name) });
        QCOMPARE(r.status, 2);
        // The whole output is compared, so a refused file has its name and one sentence and no
        // list of rules.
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
        // These names must match the table of verdictCases() letter for letter.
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
        // Without this count a case renamed in the table would silently drop out of the test. A
        // name that occurred twice there would stop the run as well.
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
        // One failed rule is enough for status 1. Advice and rules that do not apply leave it at
        // 0.
        QCOMPARE(r.status, expected.contains('F') || expected.contains('J') ? 1 : 0);
        // The report is an array with one object per file. Output that is not JSON gives an empty
        // object here, and the comparison of the letters then fails.
        const QJsonObject report = QJsonDocument::fromJson(r.out).array().at(0).toObject();
        QCOMPARE(verdictLetters(report), expected);
        QCOMPARE(report["failed"].toInt(), int(expected.count('F')));
        // A row without a note demands that the report has none at all, so an unexpected note
        // fails the test too.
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
        // Takes away all permissions, the owner's included, so the refusal also comes when the
        // test runs as an ordinary user.
        QVERIFY(QFile::setPermissions(file, {}));
        // A temporary directory is open to its owner only. Another user must be able to enter it,
        // or the refusal would come from the folder and not from the file.
        QFile::setPermissions(m_files.path(),
                              QFile::permissions(m_files.path()) | QFile::ExeOther | QFile::ReadOther);
        QStringList arguments = a3 + QStringList { "--", file };
        QString program = PR_PREPRESS_CHECK;
        if (getuid() == 0) {
            // setpriv changes user and group, drops the supplementary groups and then starts the
            // program named after its own options, so the tool's arguments have to follow the
            // program.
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
        // The same box given by its other corners: the page still passes and only the note tells
        // of it.
        QTest::newRow("reversed TrimBox")         << changedA3([](Document &d) { d.pages[0].trim.where = Where::Reversed; }) << "стр. 1: TrimBox задан с переставленными углами.";
        QTest::newRow("indirect TrimBox")         << changedA3([](Document &d) { d.pages[0].trim.where = Where::Indirect; }) << "стр. 1: TrimBox задан косвенным объектом.";
        // A unit is normally 1/72 inch, so UserUnit 2 makes it 2/72, which is the fraction the
        // note prints.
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
        // A note alone does not change the exit status; these files pass like the conforming one.
        QCOMPARE(r.status, 0);
        // The expected note stands directly below the heading, so it has to be the first one
        // listed.
        QVERIFY2(QString::fromUtf8(r.out).contains("Примечания:\n      " + note + "\n"), r.out.constData());
        verifyNothingLeft(file.toUtf8(), before);
    }

    // A name is never read as an option nor changes the outcome.
    void oddNames_data()
    {
        // name holds the raw bytes on disk, and shown is how the tool must print them in the
        // heading.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("leading hyphen") << QByteArray("-rf.pdf") << "-rf.pdf";
        QTest::newRow("leading hyphens") << QByteArray("--json.pdf") << "--json.pdf";
        QTest::newRow("spaces") << QByteArray("gazeta nomer 5.pdf") << "gazeta nomer 5.pdf";
        // Printed as a backslash and an n, so that the heading stays on one line and the name
        // cannot pass for another line of the report.
        QTest::newRow("newline") << QByteArray("two\nlines.pdf") << "two\\nlines.pdf";
        // These bytes do not form valid UTF-8, so each is printed as \x and two hex digits. The
        // ".pdf" after them is printed as it is.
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
        // Once with a file that is checked and once with one that is refused, so both forms of
        // output are compared under the odd name.
        for (const Make &make : { pdf(conformingA3()), bytes("") }) {
            // odd must outlive removeOdd, which keeps a pointer to its bytes and deletes the file
            // at the end of each round, even when a failed comparison returns early.
            const QByteArray plain = bytePath("plain.pdf"), odd = bytePath(name);
            // Qt cannot name a file whose name is not UTF-8, nor remove it.
            const std::unique_ptr<const char, void (*)(const char *)> removeOdd(
                odd.constData(), [](const char *p) { ::unlink(p); });
            ::unlink(plain.constData());
            ::unlink(odd.constData());
            QVERIFY(make(plain) && make(odd));
            const QByteArray before = checksum(odd);
            // The run on the plain name serves as the reference: an odd name may change the
            // heading but neither the status nor the rest of the output.
            const Run expected = runBytes(options + QList<QByteArray> { "--", plain });
            const Run got = runBytes(options + QList<QByteArray> { "--", odd });
            QCOMPARE(got.status, expected.status);
            const QByteArray head = "Файл: " + QFile::encodeName(m_files.path()) + "/" + shown.toUtf8() + "\n";
            QVERIFY2(got.out.startsWith(head), got.out.constData());
            // Both outputs are compared from their second line on; the first holds the name, which
            // has to differ.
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

    // A name that would drive the terminal (a title, a cleared screen)
    // reaches it on one line, escaped as the report writes it, in every
    // line that names it.
    void namesOnOneLine_data()
    {
        QTest::addColumn<QList<QByteArray>>("arguments"); // NAME: the file of that name
        QTest::addColumn<bool>("onError"); // the line on standard error, else on standard output
        QTest::addColumn<QByteArray>("said"); // NAME: the escaped name
        const QList<QByteArray> selection = { "--press", "UniSet-70", "--roll", "840", "--format", "А3" };
        const QByteArray fitsNothing = "не подходит ни одно издание: обрезной формат 250,0 × 300,0 мм.";
        // clang-format off
        QTest::newRow("--suggest, a file that fits nothing") << QList<QByteArray> { "--suggest", "NAME" }                 << false << "NAME:\n  " + fitsNothing + "\n";
        QTest::newRow("--suggest, a file not found")         << QList<QByteArray> { "--suggest", "NAME-missing" }         << false << QByteArray("NAME-missing:\n  Файл не найден.\n");
        QTest::newRow("--fix-plan, a file that fits nothing") << QList<QByteArray> { "--fix-plan", "NAME" }               << true  << "prepress-check: NAME: " + fitsNothing + "\n";
        QTest::newRow("--fix onto a file already there")     << selection + QList<QByteArray> { "--fix", "NAME", "PLAIN" } << true << QByteArray("prepress-check: PLAIN: Файл NAME уже существует: копия не записана.\n");
        QTest::newRow("a check, a file that fits nothing")   << QList<QByteArray> { "NAME" }                              << true  << "prepress-check: NAME: " + fitsNothing + "\n";
        QTest::newRow("an option of that name")              << QList<QByteArray> { "--\x1b]0;owned\x07", "PLAIN" }      << true  << QByteArray("prepress-check: неизвестный параметр «--\\x1B]0;owned\\x07».\nПодробнее: prepress-check --help\n");
        // clang-format on
    }
    void namesOnOneLine()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(bool, onError);
        QFETCH(QByteArray, said);
        const QByteArray name = "\x1b]0;owned\x07\x1b[2Jx.pdf", shown = "\\x1B]0;owned\\x07\\x1B[2Jx.pdf";
        const QByteArray odd = bytePath(name), plain = bytePath("plain-a3.pdf");
        const std::unique_ptr<const char, void (*)(const char *)> removeOdd(odd.constData(),
                                                                            [](const char *p) { ::unlink(p); });
        Page page;
        page.media.rect = RectMm { 0, 0, 250, 300 };
        ::unlink(odd.constData());
        QVERIFY(pdf(one(page))(odd));
        QVERIFY(QFile::exists(plain) || pdf(conformingA3())(plain));
        for (QByteArray &argument : arguments)
            argument.replace("NAME", odd).replace("PLAIN", plain);
        const QByteArray folder = QFile::encodeName(m_files.path()) + "/";
        said.replace("NAME", folder + shown).replace("PLAIN", plain);
        const Run r = runBytes(arguments);
        QCOMPARE(onError ? r.err : r.out, said);
    }

    // How the options become a selection, as the JSON report names it.
    void selections_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("selection");
        // clang-format off
        QTest::newRow("as the window writes it") << QStringList { "--press", "UniSet-70", "--roll", "840", "--format", "А3" } << "UniSet-70, 840, А3";
        // Lower case, a short press name and a Latin letter are accepted, but the report gives the
        // full name with the Cyrillic letter.
        QTest::newRow("Latin A, aliases")        << QStringList { "--press", "uniset", "--roll", "700", "--format", "a2" } << "UniSet-70, 700, А2";
        // No roll is given: RondoSet-170 prints on one width only, so 840 is filled in. For
        // UniSet-70 the same omission is refused in wrongArguments().
        QTest::newRow("with equals signs")       << QStringList { "--press=RondoSet-170", "--format=A3" } << "RondoSet-170, 840, А3";
        // Without the magazine options the tool takes no pin holes and stapling.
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
        // The status is not compared, because the A3 page does not fit most of these selections;
        // the test reads only how the report names them.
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
        QTest::newRow("--force without --fix") << a3 + QStringList { "--force", file } << "--mirror-bleed относится только к --fix и --fix-into, --force — к ним, к --report и к --template.";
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

    // A drawing whose raster would pass the check's limit, and a template
    // whose page the check would not take, are refused before anything is
    // made: Ghostscript is never started, nothing is written.
    void boundsBeforeWork_data()
    {
        QTest::addColumn<Make>("make"); // the file, "FILE" in the arguments
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        const QString more = "\nПодробнее: prepress-check --help";
        const QStringList magazine = { "--press", "UniSet-70", "--roll", "840", "--format", "А4" };
        const Make none = bytes("");
        // clang-format off
        QTest::newRow("А1 at 40 pixels a mm")       << onePage("1683.78 2383.94") << QStringList { "--draw", "1", "--pixels-per-mm", "40", "FILE" } << "Страница 1 слишком велика для отрисовки при 40 точках на миллиметр; для неё — не больше 22,6.";
        QTest::newRow("А1 at 22.7 pixels a mm")     << onePage("1683.78 2383.94") << QStringList { "--draw", "1", "--pixels-per-mm", "22.7", "FILE" } << "Страница 1 слишком велика для отрисовки при 22,7 точках на миллиметр; для неё — не больше 22,6.";
        QTest::newRow("the largest page, blank")    << onePage("14400 14400")     << QStringList { "--draw", "1", "FILE" } << "Страница 1 слишком велика для отрисовки: больше 10 м².";
        QTest::newRow("/UserUnit 75000")            << onePage("612 792", "/UserUnit 75000") << QStringList { "--draw", "1", "--pixels-per-mm", "0.1", "FILE" } << "Страница 1 слишком велика для отрисовки: больше 10 м².";
        QTest::newRow("the large page is page 3")   << onePage("14400 14400", "", 3) << QStringList { "--draw", "3", "FILE" } << "Страница 3 слишком велика для отрисовки: больше 10 м².";
        QTest::newRow("--trim 10000x10000")         << none << (a3 + QStringList { "--trim", "10000x10000", "--template", "FILE" }) << "--trim «10000x10000»: Страница шаблона больше 14 400 единиц PDF." + more;
        QTest::newRow("--trim 5060.1x100")          << none << (a3 + QStringList { "--trim", "5060.1x100", "--template", "FILE" }) << "--trim «5060.1x100»: Страница шаблона больше 14 400 единиц PDF." + more;
        QTest::newRow("--trim 3200x3200")           << none << (a3 + QStringList { "--trim", "3200x3200", "--template", "FILE" }) << "--trim «3200x3200»: Страница шаблона слишком велика для отрисовки: больше 10 м²." + more;
        QTest::newRow("--trim 0.5x0.5")             << none << (a3 + QStringList { "--trim", "0.5x0.5", "--template", "FILE" }) << "--trim «0.5x0.5»: в обрезном формате не остаётся места внутри незапечатываемых полей: нужно больше 20 × 20 мм." + more;
        QTest::newRow("--trim as wide as the bands") << none << (a3 + QStringList { "--trim", "20x420", "--template", "FILE" }) << "--trim «20x420»: в обрезном формате не остаётся места внутри незапечатываемых полей: нужно больше 20 × 20 мм." + more;
        QTest::newRow("--trim of another magazine") << none << (magazine + QStringList { "--trim", "210x297", "--template", "FILE" }) << "--trim «210x297»: у журнала обрезной формат 203 × 272 мм, другой не задаётся." + more;
        // clang-format on
    }
    void boundsBeforeWork()
    {
        QFETCH(Make, make);
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        const QString file = path("bounds.pdf");
        QFile::remove(file);
        const bool drawing = arguments.contains("--draw");
        if (drawing)
            QVERIFY(make(file.toUtf8()));
        arguments.replaceInStrings("FILE", file);
        QTemporaryDir bin;
        const QString started = bin.path() + "/started";
        QFile gs(bin.path() + "/gs");
        QVERIFY(gs.open(QIODevice::WriteOnly));
        gs.write("#!/bin/sh\n: > '" + started.toUtf8() + "'\nexit 1\n");
        gs.close();
        gs.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env;
        env.insert("PATH", bin.path());
        const Run r = run(arguments, env);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(QString::fromUtf8(r.err), "prepress-check: " + said + "\n");
        QVERIFY(!QFile::exists(started));
        QCOMPARE(QFile::exists(file), drawing);
        verifyNothingLeft(file.toUtf8(), {});
    }

    // An option that would change nothing in the mode asked is an error with
    // one line, instead of being taken and ignored.
    // What prints wrong is advice: the file passes, unless --strict makes
    // it fail as a condition does; the JSON carries the severity either way.
    void strict_data()
    {
        QTest::addColumn<int>("pixels"); // a side of the image over 40 × 40 mm
        QTest::addColumn<bool>("strict");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("severity");
        QTest::newRow("90 ppi") << 142 << false << 0 << "error";
        QTest::newRow("90 ppi, strict") << 142 << true << 1 << "error";
        QTest::newRow("151 ppi, strict") << 238 << true << 0 << "";
        QTest::newRow("120 ppi, a warning, strict") << 189 << true << 0 << "warning";
    }
    void strict()
    {
        QFETCH(int, pixels);
        QFETCH(bool, strict);
        QFETCH(int, status);
        QFETCH(QString, severity);
        const QString file = path("strict.pdf");
        QFile::remove(file);
        QVERIFY(write(changed(uniSetA3,
                              [&](Page &p) {
                                  p.items.push_back(image({ 80, 120, 120, 160 }, pixels, pixels));
                              }),
                      file.toStdString()));
        const Run r = run(a3 + (strict ? QStringList { "--strict" } : QStringList {})
                          + QStringList { "--json", file });
        QCOMPARE(r.status, status);
        const QJsonObject report = QJsonDocument::fromJson(r.out).array().at(0).toObject();
        QString found;
        for (const QJsonValue rule : report["rules"].toArray())
            for (const QJsonValue f : rule.toObject()["findings"].toArray())
                if (f.toObject()["severity"].isString())
                    found = f.toObject()["severity"].toString();
        QCOMPARE(found, severity);
    }

    void optionsWithoutEffect_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString file = "x.pdf";
        // clang-format off
        QTest::newRow("--draw with --fix")            << QStringList { "--draw", "1", "--fix", "copy.pdf", file } << "--draw и --fix не задаются вместе.";
        QTest::newRow("--draw with --template")       << a3 + QStringList { "--draw", "1", "--template", "-" } << "--draw и --template не задаются вместе.";
        QTest::newRow("--suggest with --template")    << a3 + QStringList { "--template", "-", "--suggest" } << "--template и --suggest не задаются вместе.";
        QTest::newRow("--pixels-per-mm without --draw") << a3 + QStringList { "--pixels-per-mm", "8", file } << "--pixels-per-mm относится только к --draw.";
        QTest::newRow("--pixels-per-mm with --template") << a3 + QStringList { "--pixels-per-mm", "8", "--template", "-" } << "--pixels-per-mm относится только к --draw.";
        QTest::newRow("--progress-fd with --fix")     << a3 + QStringList { "--progress-fd", "3", "--fix", "copy.pdf", file } << "--progress-fd не действует вместе с --fix.";
        QTest::newRow("--progress-fd with --fix-into") << a3 + QStringList { "--fix-into", "fixed", "--progress-fd", "3", file } << "--progress-fd не действует вместе с --fix-into.";
        QTest::newRow("--progress-fd with --fix-plan") << a3 + QStringList { "--fix-plan", "--progress-fd", "3", file } << "--progress-fd не действует вместе с --fix-plan.";
        QTest::newRow("--progress-fd with --draw")    << QStringList { "--progress-fd", "3", "--draw", "1", file } << "--progress-fd не действует вместе с --draw.";
        QTest::newRow("--suggest with --press")       << QStringList { "--suggest", "--press", "UniSet-70", file } << "--press не действует вместе с --suggest.";
        QTest::newRow("--suggest with --format")      << QStringList { "--format", "А3", "--suggest", file } << "--format не действует вместе с --suggest.";
        QTest::newRow("--suggest with --jobs")        << QStringList { "--suggest", "--jobs", "2", file } << "--jobs не действует вместе с --suggest.";
        QTest::newRow("--draw with --json")           << QStringList { "--draw", "1", "--json", file } << "--json не действует вместе с --draw.";
        QTest::newRow("--draw with --jobs")           << QStringList { "--draw", "1", "--jobs", "2", file } << "--jobs не действует вместе с --draw.";
        QTest::newRow("--draw with a selection")      << a3 + QStringList { "--draw", "1", file } << "--press не действует вместе с --draw без --ink-map.";
        QTest::newRow("--template with --json")       << a3 + QStringList { "--template", "-", "--json" } << "--json не действует вместе с --template.";
        QTest::newRow("--template with --timeout")    << a3 + QStringList { "--timeout", "5", "--template", "-" } << "--timeout не действует вместе с --template.";
        QTest::newRow("an option given twice")        << a3 + QStringList { "--jobs", "2", "--jobs=4", file } << "параметр «--jobs» указан дважды.";
        QTest::newRow("--strict with --fix")          << a3 + QStringList { "--strict", "--fix", "copy.pdf", file } << "--strict не действует вместе с --fix.";
        QTest::newRow("--strict with --suggest")      << QStringList { "--suggest", "--strict", file } << "--strict не действует вместе с --suggest.";
        // clang-format on
    }
    void optionsWithoutEffect()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run r = run(arguments);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(QString::fromUtf8(r.err), "prepress-check: " + message + "\nПодробнее: prepress-check --help\n");
    }

    // --suggest --json: an array of one object per file, as the README
    // describes it.
    void suggestJson_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("object"); // FILE: the file's name
        Page odd;
        odd.media.rect = RectMm { 0, 0, 250, 300 };
        const layout_rules::Conditions a3 = layout_rules::conditionsOf({ 0, 0, 2 });
        const Make made = bytes(
            QByteArray::fromStdString(pdf_check::templatePdf(a3, pdf_check::proposedTrim(a3))));
        // clang-format off
        QTest::newRow("a template of UniSet-70, 840, А3") << made << 0 << QByteArray(R"({"file":"FILE","read":true,"refusal":null,"trim":[289.0,420.0],"fits":["UniSet-70, 840, А3","RondoSet-170, 840, А3"],"fitsSelections":[{"press":"UniSet-70","roll":"840","format":"А3","magazine":null,"binding":null,"arguments":["--press","UniSet-70","--roll","840","--format","А3"]},{"press":"RondoSet-170","roll":"840","format":"А3","magazine":null,"binding":null,"arguments":["--press","RondoSet-170","--roll","840","--format","А3"]}]})");
        QTest::newRow("a trim that fits nothing")        << pdf(one(odd)) << 1 << QByteArray(R"({"file":"FILE","read":true,"refusal":null,"trim":[250.0,300.0],"fits":[],"fitsSelections":[]})");
        QTest::newRow("an empty file")                   << bytes("") << 2 << QByteArray(R"({"file":"FILE","read":false,"refusal":"Файл пуст.","trim":null,"fits":[],"fitsSelections":[]})");
        // clang-format on
    }
    void suggestJson()
    {
        QFETCH(Make, make);
        QFETCH(int, status);
        QFETCH(QByteArray, object);
        const QString file = path("suggested.pdf");
        QFile::remove(file);
        QVERIFY(make(file.toUtf8()));
        const Run r = run({ "--suggest", "--json", file, file });
        QCOMPARE(r.status, status);
        object.replace("FILE", file.toUtf8());
        QCOMPARE(r.out, "[\n" + object + ",\n" + object + "\n]\n");
        QJsonParseError error;
        QCOMPARE(QJsonDocument::fromJson(r.out, &error).array().size(), 2);
        QCOMPARE(error.error, QJsonParseError::NoError);
    }

    // A newspaper file that passes every condition of its selection is
    // suggested for it, and a check without a selection checks it for the
    // first suggested, as the check with those arguments does: laid out to
    // the house's trim or to the drawing's figures, each within 0.5 mm.
    void newspaperFits_data()
    {
        QTest::addColumn<layout_rules::Selection>("selection");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QStringList>("suggested");
        const layout_rules::Selection uniSet800 { 0, 1, 2 }, rondoSet { 1, 0, 2 };
        const QStringList a3Both = { "--press UniSet-70 --roll 840 --format А3",
                                     "--press RondoSet-170 --roll 840 --format А3" };
        // clang-format off
        QTest::newRow("the drawing's 269 × 420")           << uniSetA3 << 269.0 << 420.0 << a3Both;
        QTest::newRow("the drawing's, 0.4 mm off")         << uniSetA3 << 269.4 << 419.6 << a3Both;
        QTest::newRow("the drawing's, for RondoSet-170")   << rondoSet << 268.6 << 420.4 << a3Both;
        QTest::newRow("the drawing's for the 800 mm roll") << uniSet800 << 269.0 << 400.0 << QStringList { "--press UniSet-70 --roll 800 --format А3" };
        QTest::newRow("the house's 289 × 420")             << uniSetA3 << 289.0 << 420.0 << a3Both;
        QTest::newRow("the house's, 0.4 mm off")           << uniSetA3 << 288.6 << 420.4 << a3Both;
        // clang-format on
    }
    void newspaperFits()
    {
        QFETCH(layout_rules::Selection, selection);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QStringList, suggested);
        const QString file = path("newspaper.pdf");
        QFile::remove(file);
        QVERIFY(write(newspaper(layout_rules::conditionsOf(selection), width, height), file.toStdString()));
        const Run checked = run(optionsOf(selection) + QStringList { file });
        QVERIFY2(checked.status == 0, checked.out.constData());
        const Run suggestion = run({ "--suggest", file });
        QCOMPARE(suggestion.status, 0);
        QStringList lines = QString::fromUtf8(suggestion.out).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.takeFirst(), file + ":");
        for (QString &line : lines)
            line = line.trimmed();
        QCOMPARE(lines, suggested);
        const Run chosen = run({ file });
        const Run first = run(suggested.first().split(' ') + QStringList { file });
        QCOMPARE(chosen.status, first.status);
        QCOMPARE(chosen.out, first.out);
    }

    void helpAndVersion()
    {
        const Run help = run({ "--help" });
        QCOMPARE(help.status, 0);
        // Aliases and Russian values are looked for as well as options, so the help has to list
        // the values a user may type.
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
        // The conforming file alone would give 0 and the empty one 2; the higher status wins
        // although the good file comes first.
        QCOMPARE(r.status, 2);
        // One block a file, each headed by its name; rule 1, "Файл", is no head.
        QVERIFY(r.out.startsWith("Файл: " + good.toUtf8() + "\n"));
        // The first heading has no blank line before it, so two files give exactly one match.
        QCOMPARE(r.out.count("\n\nФайл: "), 1);
        QVERIFY(r.out.contains("\n\nФайл: " + empty.toUtf8() + "\nФайл не проверен: Файл пуст.\n"));
        // The empty file is named twice and must appear twice: the reports follow the arguments
        // and are not merged by name.
        const Run json = run(a3 + QStringList { "--json", empty, good, empty });
        QCOMPARE(QJsonDocument::fromJson(json.out).array().size(), 3);
    }

    // Ghostscript missing, crashing or past its time limit: the file is not
    // checked, and nothing is left behind.
    void ghostscriptFails_data()
    {
        QTest::addColumn<QByteArray>("script"); // the gs that PATH finds; empty for none
        QTest::addColumn<QStringList>("extra");
        // The folder stays empty, so the search through PATH finds no gs at all.
        QTest::newRow("missing") << QByteArray() << QStringList();
        // The script sends the signal to its own process, so the tool sees its child die from it
        // instead of exiting with a status.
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
            // The script has to be closed before it is run: the system refuses to execute a file
            // that is still open for writing.
            gs.close();
            gs.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QString file = path("for-gs.pdf");
        QFile::remove(file);
        QVERIFY(write(conformingA3(), file.toStdString()));
        const QByteArray before = checksum(file.toUtf8());
        QProcessEnvironment env;
        // PATH holds this folder alone, so an installed Ghostscript cannot be found. The scripts
        // therefore call what they need by absolute path.
        env.insert("PATH", bin.path());
        const Run r = run(extra + a3 + QStringList { file }, env);
        QCOMPARE(r.status, 2);
        // Only the start is compared, because the reason after it differs between the rows.
        QVERIFY(r.out.startsWith(("Файл: " + file + "\nФайл не проверен: ").toUtf8()));
        // Exactly two lines, the name and the refusal: no rules may be reported when Ghostscript
        // failed.
        QCOMPARE(r.out.count('\n'), 2);
        verifyNothingLeft(file.toUtf8(), before);
        // The scripts lie outside m_files, so processes that name their folder need a search of
        // their own.
        QCOMPARE(processesUsing(bin.path()), QStringList());
    }
};

// Runs the tests with a QCoreApplication and without a display. One object serves all of them, so
// both temporary folders last until the end and are shared between tests.
QTEST_GUILESS_MAIN(TestPrepressCheck)
#include "tst_prepress_check.moc"
