// prepress-check --fix and --fix-into as a user runs them: the copy's name
// and report, the exit status of the copy's check, the original untouched,
// an existing file kept without --force, and a copy that cannot be written
// leaving nothing behind.

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "fixture.h"
#include "pdf_check/template.h"

using namespace fixture;

// Test data passes through QVariant, so Selection is declared as a meta type for the "selection"
// column of suggestEverySelection_data and its QFETCH.
Q_DECLARE_METATYPE(layout_rules::Selection)

namespace {

// Given on the --fix and --fix-into runs. The --suggest runs leave it out, since there the tool
// has to find the selection from the file itself.
const QStringList stapledArguments = { "--press", "UniSet-70", "--roll", "840", "--format", "А4" };

// A status of -1 stands for a tool that did not exit by itself. The tests expect 0, 1 or 2, so it
// matches none of them.
struct Run {
    int status = -1;
    QString out, err;
};

// A file that cannot be opened gives an empty array, which differs from the 32 bytes of a real
// SHA-256 digest, so comparing it with an expected digest fails.
QByteArray hashOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

} // namespace

class TestFixCommand : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString file(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // The tool, as the given program prefix (none, or another user) starts it.
    Run run(const QStringList &arguments, const QStringList &prefix = {})
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Temporary files go inside the test's own folder. The system's TMPDIR might be closed to
        // the other user that noPermission() switches to, while scratch is open to everyone.
        env.insert("TMPDIR", file("scratch"));
        // The expected sentences are Russian and the output is decoded as UTF-8 below, so the tool
        // gets a UTF-8 locale whatever the machine has set.
        env.insert("LC_ALL", "C.UTF-8");
        tool.setProcessEnvironment(env);
        // Relative names in the arguments resolve here, and the tests look for the same relative
        // names in the report, as in "Файл: out.pdf".
        tool.setWorkingDirectory(m_dir.path());
        // With no prefix the first element is the tool itself. With one, setpriv is the program
        // started, and the tool's path and arguments follow as its arguments.
        const QStringList all = prefix + QStringList { PR_PREPRESS_CHECK } + arguments;
        tool.start(all.front(), all.mid(1));
        if (!tool.waitForFinished(120000)) {
            // After two minutes the tool is killed, and the second wait lets QProcess collect the
            // ended process before its status is read. A killed process counts as a crash exit, so
            // the status becomes -1.
            tool.kill();
            tool.waitForFinished();
        }
        return { tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                 QString::fromUtf8(tool.readAllStandardOutput()), QString::fromUtf8(tool.readAllStandardError()) };
    }

    // QVERIFY in a helper would only return from the helper and let the caller go on without its
    // file. qFatal ends the whole program instead, with the writer's error.
    void writeFixture(const QString &name, const Document &document)
    {
        std::string error;
        if (!write(document, file(name).toStdString(), &error))
            qFatal("fixture not written: %s", error.c_str());
    }

private slots:
    void initTestCase()
    {
        // Readable by another user, and a scratch folder anyone may write.
        ::chmod(m_dir.path().toLocal8Bit().constData(), 0755);
        QDir(m_dir.path()).mkdir("scratch");
        ::chmod(file("scratch").toLocal8Bit().constData(), 01777);
        Page noMarks = conforming(stapled);
        noMarks.items.resize(2);
        writeFixture("no-marks.pdf", one(noMarks));
        Page good = conforming(stapled);
        writeFixture("good.pdf", one(good));
        Page atTrim = conforming(stapled);
        atTrim.items[0] = fill(*atTrim.trim.rect);
        writeFixture("at-trim.pdf", one(atTrim));
        Document signedFile = one(noMarks);
        signedFile.signedField = true;
        writeFixture("signed.pdf", signedFile);
    }

    void copies_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("copies"); // written, in the test's folder
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said"); // in the report or on standard error
        // clang-format off
        QTest::newRow("--fix") << QStringList { "--fix", "out.pdf", "no-marks.pdf" } << QStringList { "out.pdf" } << 0
            << "Исправлено: стр. 1: Добавлены восемь меток реза";
        QTest::newRow("--fix-into, two files") << QStringList { "--fix-into", "into", "no-marks.pdf", "at-trim.pdf" }
            << QStringList { "into/no-marks-исправлено.pdf" } << 1
            << "at-trim.pdf: Исправить можно только в программе вёрстки или зеркальным вылетом (--mirror-bleed): «Вылет за линию реза»; копия не записана.";
        QTest::newRow("--mirror-bleed") << QStringList { "--fix", "mirrored.pdf", "--mirror-bleed", "at-trim.pdf" }
            << QStringList { "mirrored.pdf" } << 0 << "Исправлено: стр. 1: Вылет 3 мм дорисован зеркальным";
        QTest::newRow("nothing to fix") << QStringList { "--fix", "none.pdf", "good.pdf" } << QStringList {} << 0
            << "Исправлять нечего: копия не записана.";
        QTest::newRow("artwork at the trim, nothing else") << QStringList { "--fix", "none.pdf", "at-trim.pdf" }
            << QStringList {} << 1 << "Исправить можно только в программе вёрстки или зеркальным вылетом";
        QTest::newRow("signed") << QStringList { "--fix", "none.pdf", "signed.pdf" } << QStringList {} << 2
            << "signed.pdf: Файл подписан электронной подписью: в изменённой копии подпись стала бы недействительной";
        QTest::newRow("signed, --force") << QStringList { "--force", "--fix", "out.pdf", "signed.pdf" } << QStringList { "out.pdf" } << 0
            << "Исправлено: Копия записана по --force: электронная подпись файла в ней недействительна.";
        QTest::newRow("missing file") << QStringList { "--fix", "none.pdf", "missing.pdf" } << QStringList {} << 2
            << "Файл не найден.";
        QTest::newRow("missing folder") << QStringList { "--fix-into", "nowhere", "no-marks.pdf" } << QStringList {} << 2
            << "no-marks.pdf: Копия не записана: такой папки нет.";
        // clang-format on
    }
    void copies()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, copies);
        QFETCH(int, status);
        QFETCH(QString, said);
        QDir(m_dir.path()).mkpath("into");
        const QByteArray before = hashOf(file("no-marks.pdf")) + hashOf(file("at-trim.pdf"));
        const Run r = run(stapledArguments + arguments);
        QVERIFY2(r.status == status, qPrintable(r.err + r.out));
        QVERIFY2((r.out + r.err).contains(said), qPrintable(r.out + r.err));
        for (const QString &copy : copies) {
            QVERIFY2(QFile::exists(file(copy)), qPrintable(copy));
            QVERIFY(r.out.contains("Файл: " + copy));
            QFile::remove(file(copy));
        }
        QCOMPARE(hashOf(file("no-marks.pdf")) + hashOf(file("at-trim.pdf")), before);
        QCOMPARE(QDir(file("into")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QVERIFY(!QFile::exists(file("none.pdf")));
    }

    // With --json the copy and the fixes are facts to read, not sentences:
    // the copy's name and whether it was written, each fix with its page
    // and kind, and no fix among the notes.
    void jsonFacts_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("refusal"); // the copy's; empty when written
        QTest::addColumn<QStringList>("fixed"); // "page kind"
        QTest::addColumn<QStringList>("notFixed");
        // clang-format off
        QTest::newRow("marks added") << QStringList { "--fix", "out.pdf", "no-marks.pdf" } << 0 << true << ""
            << QStringList { "1 marks-added" } << QStringList {};
        QTest::newRow("a tab in the copy's name") << QStringList { "--fix", "out\tcopy.pdf", "no-marks.pdf" } << 0 << true << ""
            << QStringList { "1 marks-added" } << QStringList {};
        QTest::newRow("only the mirrored bleed would do") << QStringList { "--fix", "none.pdf", "at-trim.pdf" } << 1 << false
            << "Исправить можно только в программе вёрстки или зеркальным вылетом (--mirror-bleed): «Вылет за линию реза»; копия не записана."
            << QStringList {} << QStringList { "1 artwork-short" };
        QTest::newRow("mirrored") << QStringList { "--fix", "mirrored.pdf", "--mirror-bleed", "at-trim.pdf" } << 0 << true << ""
            << QStringList { "1 mirrored-bleed" } << QStringList {};
        QTest::newRow("a file already there") << QStringList { "--fix", "good.pdf", "no-marks.pdf" } << 2 << false
            << "Файл good.pdf уже существует: копия не записана." << QStringList {} << QStringList {};
        // clang-format on
    }
    void jsonFacts()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(bool, written);
        QFETCH(QString, refusal);
        QFETCH(QStringList, fixed);
        QFETCH(QStringList, notFixed);
        const QString target = arguments.at(1);
        const Run r = run(stapledArguments + QStringList { "--json" } + arguments);
        QVERIFY2(r.status == status, qPrintable(r.err + r.out));
        const QJsonArray reports = QJsonDocument::fromJson(r.out.toUtf8()).array();
        QCOMPARE(reports.size(), 1);
        const QJsonObject report = reports.first().toObject();
        const QJsonObject copy = report["copy"].toObject();
        QCOMPARE(copy["path"].toString(), target);
        QCOMPARE(copy["written"].toBool(), written);
        QCOMPARE(copy["refusal"].isNull(), written);
        QCOMPARE(copy["refusal"].toString(), refusal);
        auto kinds = [](const QJsonValue &notes) {
            QStringList out;
            for (const QJsonValue &note : notes.toArray())
                out << QString::number(note["page"].toInt()) + " " + note["kind"].toString();
            return out;
        };
        QCOMPARE(kinds(report["fixed"]), fixed);
        QCOMPARE(kinds(report["notFixed"]), notFixed);
        for (const QJsonValue &note : report["notes"].toArray())
            QVERIFY2(!note.toString().contains("справлено"), qPrintable(note.toString()));
        QCOMPARE(QFile::exists(file(target)), written || target == "good.pdf");
        if (written) {
            QCOMPARE(report["file"].toString(), target);
            QFile::remove(file(target));
        }
    }

    // The selections a check's report says the file fits are those
    // --suggest prints, each with the same arguments.
    void fitsSelections_data()
    {
        QTest::addColumn<layout_rules::Selection>("selection");
        QTest::addColumn<int>("count"); // of the selections it fits
        QTest::newRow("the А4 magazine") << stapled << 1;
        QTest::newRow("UniSet-70, А3") << uniSetA3 << 2;
    }
    void fitsSelections()
    {
        QFETCH(layout_rules::Selection, selection);
        QFETCH(int, count);
        const layout_rules::Conditions c = layout_rules::conditionsOf(selection);
        QFile out(file("fits.pdf"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(pdf_check::templatePdf(c, pdf_check::proposedTrim(c))));
        out.close();
        QStringList suggested = run({ "--suggest", "fits.pdf" }).out.split('\n', Qt::SkipEmptyParts).mid(1);
        for (QString &line : suggested)
            line = line.trimmed();
        const Run checked = run({ "--json", "fits.pdf" });
        const QJsonObject report = QJsonDocument::fromJson(checked.out.toUtf8()).array().first().toObject();
        QStringList arguments;
        for (const QJsonValue &fitting : report["fitsSelections"].toArray()) {
            QStringList words;
            for (const QJsonValue &word : fitting["arguments"].toArray())
                words << word.toString();
            arguments << words.join(' ');
            QCOMPARE(fitting["press"].toString(), words.at(1));
            QCOMPARE(fitting["format"].toString(), words.at(5));
            QCOMPARE(fitting["magazine"].isNull(), words.size() == 6);
        }
        QCOMPARE(arguments, suggested);
        QCOMPARE(arguments.size(), count);
        QCOMPARE(report["fits"].toArray().size(), count);
    }

    // A file already there is kept unless --force; with it, replaced.
    void existingFile()
    {
        QFile existing(file("existing.pdf"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        // These four bytes are no PDF, so the kept file and the one replaced under --force cannot
        // be mistaken for each other.
        existing.write("mine");
        existing.close();
        const Run kept = run(stapledArguments + QStringList { "--fix", "existing.pdf", "no-marks.pdf" });
        QCOMPARE(kept.status, 2);
        QVERIFY2(kept.err.contains("Файл existing.pdf уже существует: копия не записана."), qPrintable(kept.err));
        // The report, as for a file the check refuses, names the file and why.
        QVERIFY2(kept.out.contains("Файл: no-marks.pdf\n"), qPrintable(kept.out));
        QVERIFY2(kept.out.contains("Файл не проверен: Файл existing.pdf уже существует: копия не записана."),
                 qPrintable(kept.out));
        // The old content must survive byte for byte; a file emptied before the refusal would fail
        // here.
        QCOMPARE(hashOf(file("existing.pdf")), QCryptographicHash::hash("mine", QCryptographicHash::Sha256));
        const Run replaced = run(stapledArguments
                                 + QStringList { "--force", "--fix", "existing.pdf", "no-marks.pdf" });
        // With --force the status is again that of the copy's check, and no-marks.pdf passes once
        // fixed.
        QCOMPARE(replaced.status, 0);
        QFile copy(file("existing.pdf"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QVERIFY(copy.readAll().startsWith("%PDF-"));
    }

    // A folder the user may not write: one sentence, nothing left in it.
    void noPermission()
    {
        // Mode 0755 lets other users enter and list the folder, but only its owner can write in
        // it.
        QDir(m_dir.path()).mkdir("locked");
        ::chmod(file("locked").toLocal8Bit().constData(), 0755);
        // Root is not held back by folder modes, so the tool runs under another user id. Switching
        // ids takes privilege, so this test has to be started as root. --clear-groups drops group
        // rights that might still allow writing, and "--" keeps setpriv from reading the tool's
        // options as its own.
        const QStringList asNobody = { "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--" };
        const Run r = run(stapledArguments + QStringList { "--fix", "locked/out.pdf", "no-marks.pdf" }, asNobody);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains("Копия не записана: нет прав на запись в папку locked."), qPrintable(r.err));
        QCOMPARE(QDir(file("locked")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // The template made for each selection is suggested back for it: one of
    // the argument lists printed, pasted into a check of the same file,
    // checks it for that selection. Without --press and --format the check
    // takes the first.
    void suggestEverySelection_data()
    {
        QTest::addColumn<layout_rules::Selection>("selection");
        using layout_rules::Binding;
        using layout_rules::MagazineType;
        for (int press = 0; press < 2; ++press)
            for (int roll = 0; roll < layout_rules::rollWidthsOf(press).count; ++roll)
                for (int format = 0; format < 6; ++format)
                    for (MagazineType type : { MagazineType::WithoutPinHoles, MagazineType::WithPinHoles })
                        for (Binding binding : { Binding::Staple, Binding::Glue }) {
                            layout_rules::Selection s { press, roll, format };
                            // Asked before type and binding are set, since press, roll and format
                            // alone decide here whether the selection is a magazine.
                            const layout_rules::Conditions c = layout_rules::conditionsOf(s);
                            if (c.isMagazine()) {
                                s.magazineType = type;
                                s.binding = binding;
                            } else if (type != MagazineType::WithoutPinHoles || binding != Binding::Staple
                                       || c.refusal != layout_rules::Refusal::None) {
                                // Outside magazines type and binding make no difference to the
                                // row, so of their four combinations only WithoutPinHoles with
                                // Staple is kept. The others would repeat it under the same name.
                                continue;
                            }
                            QTest::newRow(pdf_check::describeSelection(s).c_str()) << s;
                        }
    }
    void suggestEverySelection()
    {
        QFETCH(layout_rules::Selection, selection);
        const layout_rules::Conditions c = layout_rules::conditionsOf(selection);
        QFile out(file("template.pdf"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The template is drawn at the trim proposed for these conditions, so its size is what the
        // tool has to lead back to the selection.
        out.write(QByteArray::fromStdString(pdf_check::templatePdf(c, pdf_check::proposedTrim(c))));
        out.close();
        const Run suggested = run({ "--suggest", "template.pdf" });
        QCOMPARE(suggested.status, 0);
        QStringList lines = suggested.out.split('\n', Qt::SkipEmptyParts);
        // The file's name heads the output. Taking it off leaves only the argument lists, which
        // the loop and lines.first() rely on.
        QCOMPARE(lines.takeFirst(), QString("template.pdf:"));
        // The line break closes the match, so a longer description that merely begins with this
        // one does not count.
        const QString wanted = "Издание: " + QString::fromStdString(pdf_check::describeSelection(selection))
            + "\n";
        bool found = false;
        for (const QString &line : lines) {
            QVERIFY(line.startsWith("  --press "));
            // Skipping empty parts drops the two leading spaces, as a shell would when the line is
            // pasted.
            const Run pasted = run(line.split(' ', Qt::SkipEmptyParts) + QStringList { "template.pdf" });
            // Either status means the file was judged for that selection; 2 would mean the
            // suggested arguments were refused.
            QVERIFY2(pasted.status == 0 || pasted.status == 1, qPrintable(pasted.err));
            // Several selections may be suggested for one file, so each list has to be usable but
            // only one has to give back this selection.
            found = found || pasted.out.contains(wanted);
        }
        QVERIFY2(found, qPrintable(suggested.out));
        // Without a selection the tool must act as if given the first suggestion, so the whole
        // report and the status are compared.
        const Run first = run({ "template.pdf" });
        const QStringList firstArguments = lines.first().split(' ', Qt::SkipEmptyParts);
        const Run same = run(firstArguments + QStringList { "template.pdf" });
        QCOMPARE(first.out, same.out);
        QCOMPARE(first.status, same.status);
    }

    // A trim no selection has: one sentence, exit 1; and a check without
    // --press and --format refuses that file alone.
    void suggestNothing()
    {
        Page odd;
        // Only the media box is set, and the tool's sentence then names its 250 × 300 mm as the
        // trim size.
        odd.media.rect = RectMm { 0, 0, 250, 300 };
        writeFixture("odd.pdf", one(odd));
        const Run r = run({ "--suggest", "odd.pdf", "missing.pdf" });
        // The file that is not found raises the status to 2; odd.pdf alone ends with 1, as the
        // next run shows.
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out,
                 QString("odd.pdf:\n  не подходит ни одно издание: обрезной формат 250,0 × 300,0 мм.\n"
                         "missing.pdf:\n  Файл не найден.\n"));
        QCOMPARE(run({ "--suggest", "odd.pdf" }).status, 1);
        const Run checked = run({ "odd.pdf" });
        QCOMPARE(checked.status, 2);
        QCOMPARE(
            checked.err,
            QString("prepress-check: odd.pdf: не подходит ни одно издание: обрезной формат 250,0 × 300,0 мм.\n"));
    }
};

QTEST_GUILESS_MAIN(TestFixCommand)
#include "tst_fix_command.moc"
