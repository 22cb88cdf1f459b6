// prepress-check --fix-plan: what --fix would do, with the mirrored bleed
// apart, as JSON; nothing written, the file unchanged, and each refusal
// in the tool's own sentence.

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
#include "pdf_check/texts.h"

using namespace fixture;

namespace {

const QStringList stapledArguments = { "--press", "UniSet-70", "--roll", "840", "--format", "А4" };

// Flattens notes to one line each: page 1 with text "T" becomes "1: T". A value that is no array
// yields an empty string, so an absent list and an empty one look alike to the tests.
QString texts(const QJsonValue &notes)
{
    QStringList out;
    for (const QJsonValue &note : notes.toArray())
        out << QStringLiteral("%1: %2")
                   .arg(note[QStringLiteral("page")].toInt())
                   .arg(note[QStringLiteral("text")].toString());
    return out.join(QLatin1Char('\n'));
}

} // namespace

class TestFixPlan : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString file(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // One line for each entry, with its name and the digest of its content. Added, removed,
    // renamed and altered files all change the result, hidden ones included. QDir sorts by name by
    // default, so an unchanged folder gives the same bytes twice. An entry that cannot be opened
    // adds only its name.
    QByteArray folderState() const
    {
        QByteArray state;
        for (const QString &name :
             QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            QFile f(file(name));
            state += name.toUtf8() + ' ';
            if (f.open(QIODevice::ReadOnly))
                state += QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
            state += '\n';
        }
        return state;
    }

private slots:
    void initTestCase()
    {
        // Unlike in a helper, a failing QVERIFY in initTestCase itself stops the run before any
        // row starts.
        QVERIFY(m_dir.isValid());
        Page noMarks = conforming(stapled);
        // Keeps the first two items; the "no marks" row expects the crop marks to be planned for
        // this page.
        noMarks.items.resize(2);
        Page atTrim = conforming(stapled);
        // Artwork cut to the trim has no bleed, which only the mirrored plan repairs.
        atTrim.items[0] = fill(*atTrim.trim.rect);
        for (const auto &[name, document] : { std::pair { "no-marks.pdf", one(noMarks) },
                                              { "at-trim.pdf", one(atTrim) },
                                              { "good.pdf", one(conforming(stapled)) } })
            QVERIFY(write(document, file(QString::fromUtf8(name)).toStdString()));
    }

    void plans_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("fixed"); // in the plan without the mirrored bleed; empty: none
        QTest::addColumn<QString>("mirrored"); // in the plan with it
        QTest::addColumn<QString>("said"); // the refusal, or standard error
        // Only the part before the first full stop is looked for, so whatever the sentence says
        // after it is left open. The rows put "1: " in front, as texts() does for page 1.
        const QString marks = QString::fromUtf8(pdf_check::texts::fixedMarks).section(QLatin1Char('.'), 0, 0);
        const QString mirror = QString::fromUtf8(pdf_check::texts::fixedMirroredBleed);
        // clang-format off
        QTest::newRow("no marks") << QStringList { "no-marks.pdf" } << 0 << "1: " + marks << "1: " + marks << "";
        // The status is 0 although the plain plan fixes nothing: the mirrored one has something to
        // offer.
        QTest::newRow("artwork at the trim: only mirrored") << QStringList { "at-trim.pdf" } << 0 << "" << "1: " + mirror
            << "";
        // Here 1 means that there is nothing to plan. The same kind of page under --fix exits 0,
        // because there the status is that of the check.
        QTest::newRow("nothing to fix") << QStringList { "good.pdf" } << 1 << "" << ""
            << QString::fromUtf8(pdf_check::texts::nothingToFix);
        QTest::newRow("missing file") << QStringList { "missing.pdf" } << 2 << "" << "" << "Файл не найден.";
        // The two options contradict each other. The comparison of folder states also proves that
        // out.pdf was not written.
        QTest::newRow("with --fix") << QStringList { "--fix", "out.pdf", "no-marks.pdf" } << 2 << "" << ""
            << "--fix-plan ничего не записывает";
        QTest::newRow("two files") << QStringList { "no-marks.pdf", "good.pdf" } << 2 << "" << ""
            << "--fix-plan: нужен ровно один файл.";
        // clang-format on
    }
    void plans()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, fixed);
        QFETCH(QString, mirrored);
        QFETCH(QString, said);
        // Taken after the files are in place and before the tool starts, so any difference later
        // is the tool's doing.
        const QByteArray before = folderState();
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", "C.UTF-8");
        tool.setProcessEnvironment(env);
        tool.setWorkingDirectory(m_dir.path());
        tool.start(PR_PREPRESS_CHECK, stapledArguments + QStringList { "--fix-plan" } + arguments);
        if (!tool.waitForFinished(120000)) {
            tool.kill();
            tool.waitForFinished();
        }
        const QString out = QString::fromUtf8(tool.readAllStandardOutput());
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        // An exit code has meaning only after a normal exit, so this comes before the status is
        // compared.
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QVERIFY2(tool.exitCode() == status, qPrintable(out + err));
        QCOMPARE(folderState(), before);
        // Output that is not JSON parses to a null document, whose object is empty, so a refusal
        // without a plan takes the branch below.
        const QJsonObject plan = QJsonDocument::fromJson(out.toUtf8()).object();
        if (plan.isEmpty()) {
            QVERIFY2(err.contains(said), qPrintable(err));
            return;
        }
        // In a plan the refusal must match in full. The rows that succeed expect an empty string,
        // which an absent field gives too.
        QCOMPARE(plan[QStringLiteral("refusal")].toString(), said);
        // An empty expectation is tested on its own because every string contains the empty one;
        // contains() alone would let an unexpected fix pass.
        QVERIFY2(fixed.isEmpty() ? texts(plan[QStringLiteral("fixed")]).isEmpty()
                                 : texts(plan[QStringLiteral("fixed")]).contains(fixed),
                 qPrintable(texts(plan[QStringLiteral("fixed")])));
        // The same rule for the plan with the mirror, which must also list the crop marks for
        // no-marks.pdf.
        QVERIFY2(mirrored.isEmpty() ? texts(plan[QStringLiteral("mirroredFixed")]).isEmpty()
                                    : texts(plan[QStringLiteral("mirroredFixed")]).contains(mirrored),
                 qPrintable(texts(plan[QStringLiteral("mirroredFixed")])));
        // Without the mirror the plan names the bleed it would leave.
        if (!mirrored.isEmpty() && fixed.isEmpty())
            QVERIFY(texts(plan[QStringLiteral("notFixed")])
                        .contains(QString::fromUtf8(pdf_check::texts::notFixedArtwork)));
    }

    // The plan a check's --json report carries is the one --fix-plan
    // prints: the window takes it from the check and asks no second run.
    void planInTheReport_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("no marks") << "no-marks.pdf";
        QTest::newRow("artwork at the trim") << "at-trim.pdf";
        QTest::newRow("nothing to fix") << "good.pdf";
    }
    void planInTheReport()
    {
        QFETCH(QString, name);
        auto run = [&](const QStringList &arguments) {
            QProcess tool;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("LC_ALL", "C.UTF-8");
            tool.setProcessEnvironment(env);
            tool.setWorkingDirectory(m_dir.path());
            tool.start(PR_PREPRESS_CHECK, stapledArguments + arguments + QStringList { name });
            if (!tool.waitForFinished(120000)) {
                tool.kill();
                tool.waitForFinished();
            }
            return QJsonDocument::fromJson(tool.readAllStandardOutput());
        };
        const QJsonObject plan = run({ "--fix-plan" }).object();
        const QJsonObject report = run({ "--json" }).array().first().toObject();
        QVERIFY(!plan.isEmpty());
        QCOMPARE(report[QStringLiteral("fixPlan")].toObject(), plan);
        QVERIFY(plan[QStringLiteral("fixed")].isArray());
    }
};

QTEST_MAIN(TestFixPlan)
#include "tst_fix_plan.moc"
