// The explanation messages, the pin-hole text per press and the two footer
// targets, checked against the texts as they are meant to read, and handed
// through the platform's open operation to a recording opener.

#include <QtTest>

#include "explanations/explanations.h"
#include "platform/shell_open.h"
#include "settings.h"
#include "../support/expected_texts.h"

using explanations::Topic;

namespace {

// The settings hold UTF-8 bytes. They are decoded once here, so that the expected texts are built
// from QStrings, and toUtf8() in the tests turns them back into the bytes the opener records.
const QString siteSetting = QString::fromUtf8(settings::siteAddress);
const QString emailSetting = QString::fromUtf8(settings::salesEmail);

// Settings values that would change what runs if anything parsed them.
void addHostileRows()
{
    // The column is declared together with its rows, so a _data slot that calls this gets the
    // complete table and must not add a "value" column of its own.
    QTest::addColumn<QString>("value");
    QTest::newRow("double quotes") << QStringLiteral("a\"b\"@example.ru");
    QTest::newRow("single quotes") << QStringLiteral("o'neil'@example.ru");
    QTest::newRow("semicolon") << QStringLiteral("a@example.ru; touch injected");
    QTest::newRow("command substitution") << QStringLiteral("$(touch injected)@example.ru");
    QTest::newRow("backticks") << QStringLiteral("`touch injected`@example.ru");
    QTest::newRow("ampersand") << QStringLiteral("a@example.ru & touch injected &");
    QTest::newRow("newline") << QStringLiteral("a@example.ru\ntouch injected");
    QTest::newRow("percent and spaces") << QStringLiteral("a%20b @example.ru");
    QTest::newRow("4 KB") << QString(4096, QLatin1Char('x'));
    // U+0416 takes two bytes in UTF-8, so these 4096 characters become 8192 bytes when the value
    // is handed over as the site, twice as many as in the row above.
    QTest::newRow("4 KB Cyrillic") << QString(4096, QChar(0x0416));
}

} // namespace

// No message box is replaced here, because message() and pinHoleMessage() return the call as a
// value to compare. Only the open operation goes through a hook. Qt Test pairs a slot with its
// _data slot by name and runs cleanup() after every row.
class TestExplanations : public QObject {
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
    void cropMarksEndWithTheSiteGiven_data();
    void cropMarksEndWithTheSiteGiven();
    void pinHoleFollowsThePress_data();
    void pinHoleFollowsThePress();
    void letterAndSiteReachTheOpener_data();
    void letterAndSiteReachTheOpener();
    void everyClickIsANewRequest();
    void hostileSettingsStayOneUnchangedTarget_data();
    void hostileSettingsStayOneUnchangedTarget();

    // The openers installed below capture locals of a test by reference. Emptying the hook after
    // each row, also after a failed comparison, keeps a later shellOpen from writing into a list
    // that no longer exists.
    void cleanup() { platform::setShellOpener({}); }
};

void TestExplanations::messages_data()
{
    QTest::addColumn<Topic>("topic");
    QTest::addColumn<expected::Message>("message");

    QTest::newRow("PDF size") << Topic::PdfSize << expected::pdfSize();
    QTest::newRow("trim format") << Topic::TrimFormat << expected::trimFormat();
    QTest::newRow("printable field") << Topic::PrintableField << expected::printableField();
    // messages() passes no site, so this row also pins the default: the text has to carry the site
    // from the settings.
    QTest::newRow("crop marks") << Topic::CropMarks << expected::cropMarks(siteSetting);
    QTest::newRow("unprintable field") << Topic::UnprintableField << expected::unprintableField();
    QTest::newRow("significant text") << Topic::SignificantText << expected::significantText();
    QTest::newRow("bleed") << Topic::Bleed << expected::bleed();
}

void TestExplanations::messages()
{
    QFETCH(Topic, topic);
    QFETCH(expected::Message, message);

    const platform::MessageCall call = explanations::message(topic);
    QCOMPARE(call.prompt, message.prompt);
    QCOMPARE(call.title, message.title);
    QCOMPARE(call.style, 64);
}

void TestExplanations::cropMarksEndWithTheSiteGiven_data()
{
    QTest::addColumn<QString>("site");
    QTest::newRow("plain") << QStringLiteral("www.example.org");
    QTest::newRow("Cyrillic with path") << QStringLiteral("https://типография.рф/цвет?a=1&b=2");
    // The expected text is built from the same null string, so message() must take it as a given
    // site and not as a request for the default.
    QTest::newRow("empty") << QString();
}

void TestExplanations::cropMarksEndWithTheSiteGiven()
{
    QFETCH(QString, site);
    const platform::MessageCall call = explanations::message(Topic::CropMarks, site);
    QCOMPARE(call.prompt, expected::cropMarks(site).prompt);
    QCOMPARE(call.title, expected::cropMarks(site).title);
    QCOMPARE(call.style, 64);
}

void TestExplanations::pinHoleFollowsThePress_data()
{
    // An index into the press list. Entries 0 and 1 have a pin-hole text and any other value must
    // give none: -1 stands for typed text, 2 is the first index past the end, and the int limits
    // catch index arithmetic that would overflow.
    QTest::addColumn<int>("pressEntry");
    QTest::addColumn<bool>("shown");

    QTest::newRow("UniSet-70") << 0 << true;
    QTest::newRow("RondoSet-170") << 1 << true;
    QTest::newRow("typed text") << -1 << false;
    QTest::newRow("past the list") << 2 << false;
    QTest::newRow("far below") << std::numeric_limits<int>::min() << false;
    QTest::newRow("far above") << std::numeric_limits<int>::max() << false;
}

void TestExplanations::pinHoleFollowsThePress()
{
    QFETCH(int, pressEntry);
    QFETCH(bool, shown);

    const std::optional<platform::MessageCall> call = explanations::pinHoleMessage(pressEntry);
    QCOMPARE(call.has_value(), shown);
    // Without a message the empty optional is the whole result, and the lines below would
    // dereference it.
    if (!shown)
        return;
    QCOMPARE(call->prompt, expected::pinHole(pressEntry).prompt);
    QCOMPARE(call->title, expected::pinHole(pressEntry).title);
    QCOMPARE(call->style, 64);
}

void TestExplanations::letterAndSiteReachTheOpener_data()
{
    QTest::addColumn<bool>("letter");
    QTest::addColumn<QString>("target");
    QTest::newRow("letter") << true << expected::letter(emailSetting);
    QTest::newRow("site") << false << siteSetting;
}

void TestExplanations::letterAndSiteReachTheOpener()
{
    QFETCH(bool, letter);
    QFETCH(QString, target);

    QList<platform::ShellOpenCall> calls;
    platform::setShellOpener([&](const platform::ShellOpenCall &call) { calls.append(call); });
    platform::shellOpen(letter ? explanations::letterTarget() : siteSetting);

    // Must come before calls[0] is read: QCOMPARE leaves the test on a mismatch, so an empty list
    // is never indexed.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].operation, QByteArray("Open"));
    QCOMPARE(calls[0].target, target.toUtf8());
    // A null and an empty QByteArray compare equal, so either passes here and for the directory.
    QCOMPARE(calls[0].parameters, QByteArray());
    QCOMPARE(calls[0].directory, QByteArray());
    QCOMPARE(calls[0].showCommand, 1);
}

// Alternates the two targets over two rounds, so that dropping a repeated target would shorten the
// list and reordering would change it. No event loop runs before the comparison, so each call has
// to reach the opener before shellOpen returns.
void TestExplanations::everyClickIsANewRequest()
{
    QList<QByteArray> targets;
    platform::setShellOpener([&](const platform::ShellOpenCall &call) { targets.append(call.target); });
    for (int i = 0; i < 2; ++i) {
        platform::shellOpen(explanations::letterTarget());
        platform::shellOpen(siteSetting);
    }
    const QByteArray letter = expected::letter(emailSetting).toUtf8();
    const QByteArray site = siteSetting.toUtf8();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(targets, (QList<QByteArray> { letter, site, letter, site }));
}

void TestExplanations::hostileSettingsStayOneUnchangedTarget_data()
{
    addHostileRows();
}

void TestExplanations::hostileSettingsStayOneUnchangedTarget()
{
    QFETCH(QString, value);

    QCOMPARE(explanations::letterTarget(value), expected::letter(value));
    // The site has to close the prompt exactly as given, after a space: anything trimmed, quoted
    // or appended makes this fail.
    QVERIFY(explanations::message(Topic::CropMarks, value).prompt.endsWith(QChar::Space + value));

    QList<QByteArray> targets;
    platform::setShellOpener([&](const platform::ShellOpenCall &call) { targets.append(call.target); });
    platform::shellOpen(explanations::letterTarget(value));
    // The site has no builder function like the letter's, so the value itself is the target and
    // its bytes must come through unchanged, line feed and quotes included.
    platform::shellOpen(value);
    QCOMPARE(targets, (QList<QByteArray> { expected::letter(value).toUtf8(), value.toUtf8() }));
}

// A QCoreApplication is enough, since no test here creates a widget.
QTEST_GUILESS_MAIN(TestExplanations)
#include "test_explanations.moc"
