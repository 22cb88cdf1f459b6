// The explanation messages, the pin-hole text per press and the two footer
// targets, checked against the texts as they are meant to read, and handed
// through the platform's open operation to a recording opener.

#include <QtTest>

#include "explanations/explanations.h"
#include "platform/shell_open.h"
#include "settings.h"

using explanations::Topic;

namespace {

const QString siteSetting = QString::fromUtf8(settings::siteAddress);
const QString emailSetting = QString::fromUtf8(settings::salesEmail);

// Written out with their line feeds, so that a wrong join shows.
const QString cropMarksBeforeSite = QStringLiteral(
    "Это метки реза (Crop Marks).\n"
    "Типография полностью перешла на вывод форм по технологии CTP.\n"
    "Установка меток обрезного формата обязательна.\n"
    "Технология цветоделения программ верстки предусматривает установку \n"
    "меток обрезного формата.\n"
    "Для гарантированной обрезки меток после печати расстояние между метками\n"
    "делается не менее 1,5-2 мм.\n"
    "Расставлять метки регистрации, информации и печати не обязательно.\n"
    "С технологией цветоделения из различных программ Вы можете\n"
    "ознакомится на страницах нашего сайта ");

const QString pinHoleCommon = QStringLiteral(
    "Графеечное поле.\n"
    "Графейки - дырочки в бумаге, оставляемые иглами фальцаппарата.\n"
    "Избавиться от графеек при ролевой печати возможно только при\n"
    "условии обрезки этого поля на брошюровочной машине.\n");

QString letterFor(const QString &email)
{
    return QStringLiteral("mailto:") + email
        + QStringLiteral("?Subject=Запрос на печать газеты&Body=ПРОШУ РАССЧИТАТЬ ИЗДАНИЕ ПО "
                         "СЛЕДУЮЩЕЙ СПЕЦИФИКАЦИИ:");
}

// Settings values that would change what runs if anything parsed them.
void addHostileRows()
{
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
    QTest::newRow("4 KB Cyrillic") << QString(4096, QChar(0x0416));
}

} // namespace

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

    void cleanup() { platform::setShellOpener({}); }
};

void TestExplanations::messages_data()
{
    QTest::addColumn<Topic>("topic");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("title");

    QTest::newRow("PDF size") << Topic::PdfSize
        << QStringLiteral("Это размер PDF-файла.\n"
                          "Размер PDF-файла делается на 10 мм с каждой стороны больше\n"
                          "чем размер запечатываемой области. Это необходимо для\n"
                          "того чтобы можно было увидеть метки обрезного формата.\n"
                          "\n"
                          "Читать о метках обрезного формата DblClick на метках")
        << QStringLiteral("Размер PDF-файла");
    QTest::newRow("trim format") << Topic::TrimFormat
        << QStringLiteral("Обрезной формат готового изделия.\n"
                          "В программах верстки задается параметром PageSetup (Параметры страницы).\n"
                          "Прежде чем начать верстку издания, согласуйте с менеджером\n"
                          "обрезной формат готового изделия.\n"
                          "Форматы готовых изделий зависят от типа печатной машины,\n"
                          "ширины роля (для ролевых машин) или формата листа (для листовых машин).\n"
                          "Некоторые особенности печатных машин учтены в данном пособии.")
        << QStringLiteral("Обрезной формат");
    QTest::newRow("printable field") << Topic::PrintableField
        << QStringLiteral("Запечатываемое поле.\n"
                          "Это максимально возможное поле запечатываемое красочными аппаратами\n"
                          "печатных машин. В зависимости от возможности печатной машины\n"
                          "запечатываемое поле может иметь различные размеры, но они не должны\n"
                          "превышать указанные на чертеже.")
        << QStringLiteral("Запечатываемое поле");
    QTest::newRow("crop marks") << Topic::CropMarks << cropMarksBeforeSite + siteSetting
                                << QStringLiteral("Метки реза");
    QTest::newRow("unprintable field") << Topic::UnprintableField
        << QStringLiteral("Незапечатываемое поле (Характерно для газет).\n"
                          "В данном поле недопускается размещение каких либо элементов дизайна.\n"
                          "\n"
                          "Возможна установка типографией специальных плашек\n"
                          "для контроля качества печати.")
        << QStringLiteral("Незапечатываемое поле");
    QTest::newRow("significant text") << Topic::SignificantText
        << QStringLiteral("Расстояние до значимых элементов текста.\n"
                          "Данные отступы от линии реза гарантируют четкую пропечатку\n"
                          "всех элементов текста. В случае занижения отступов погрешности в резке\n"
                          "на переплетных агрегатах могут привести к зарезанию\n"
                          "значимых элементов полосы набора текста.\n"
                          "Погрешность резки составляет:\n"
                          "- на ВШРА до 3 мм\n"
                          "- на Wohlenberg до 2 мм.")
        << QStringLiteral("Значимые элементы текста");
    QTest::newRow("bleed") << Topic::Bleed
        << QStringLiteral("Вылет заливок за линию реза (Bleed)\n"
                          "В программах верстки задается параметром Bleed.\n"
                          "Минимальный вылет для гарантированной обрезки заливки должен\n"
                          "быть не менее 3 мм.\n"
                          "Отсутствие вылетов ведет к появлению на печатном поле белых полос.\n"
                          "Предоставление файлов без Bleed >= 3 мм считается браком допечатной "
                          "подготовки.\n"
                          "Данные макеты в работу не принимаются.")
        << QStringLiteral("Вылет за линию реза (Bleed)");
}

void TestExplanations::messages()
{
    QFETCH(Topic, topic);
    QFETCH(QString, prompt);
    QFETCH(QString, title);

    const platform::MessageCall call = explanations::message(topic);
    QCOMPARE(call.prompt, prompt);
    QCOMPARE(call.title, title);
    QCOMPARE(call.style, 64);
}

void TestExplanations::cropMarksEndWithTheSiteGiven_data()
{
    QTest::addColumn<QString>("site");
    QTest::newRow("plain") << QStringLiteral("www.example.org");
    QTest::newRow("Cyrillic with path") << QStringLiteral("https://типография.рф/цвет?a=1&b=2");
    QTest::newRow("empty") << QString();
}

void TestExplanations::cropMarksEndWithTheSiteGiven()
{
    QFETCH(QString, site);
    const platform::MessageCall call = explanations::message(Topic::CropMarks, site);
    QCOMPARE(call.prompt, cropMarksBeforeSite + site);
    QCOMPARE(call.title, QStringLiteral("Метки реза"));
    QCOMPARE(call.style, 64);
}

void TestExplanations::pinHoleFollowsThePress_data()
{
    QTest::addColumn<int>("pressEntry");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("prompt");

    QTest::newRow("UniSet-70") << 0 << true
        << pinHoleCommon
            + QStringLiteral("UniSet-70 проставляет графейки на расстоянии 10-11 мм от линии рубки "
                             "полотна.");
    QTest::newRow("RondoSet-170") << 1 << true
        << pinHoleCommon
            + QStringLiteral("RondoSet-170 проставляет графейки на расстоянии 13-15 мм от линии "
                             "рубки полотна.");
    QTest::newRow("typed text") << -1 << false << QString();
    QTest::newRow("past the list") << 2 << false << QString();
    QTest::newRow("far below") << std::numeric_limits<int>::min() << false << QString();
    QTest::newRow("far above") << std::numeric_limits<int>::max() << false << QString();
}

void TestExplanations::pinHoleFollowsThePress()
{
    QFETCH(int, pressEntry);
    QFETCH(bool, shown);
    QFETCH(QString, prompt);

    const std::optional<platform::MessageCall> call = explanations::pinHoleMessage(pressEntry);
    QCOMPARE(call.has_value(), shown);
    if (!shown)
        return;
    QCOMPARE(call->prompt, prompt);
    QCOMPARE(call->title, QStringLiteral("Графеечное поле"));
    QCOMPARE(call->style, 64);
}

void TestExplanations::letterAndSiteReachTheOpener_data()
{
    QTest::addColumn<bool>("letter");
    QTest::addColumn<QString>("target");
    QTest::newRow("letter") << true << letterFor(emailSetting);
    QTest::newRow("site") << false << siteSetting;
}

void TestExplanations::letterAndSiteReachTheOpener()
{
    QFETCH(bool, letter);
    QFETCH(QString, target);

    QList<platform::ShellOpenCall> calls;
    platform::setShellOpener([&](const platform::ShellOpenCall &call) { calls.append(call); });
    platform::shellOpen(letter ? explanations::letterTarget() : explanations::siteTarget());

    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].operation, QByteArray("Open"));
    QCOMPARE(calls[0].target, target.toUtf8());
    QCOMPARE(calls[0].parameters, QByteArray());
    QCOMPARE(calls[0].directory, QByteArray());
    QCOMPARE(calls[0].showCommand, 1);
}

void TestExplanations::everyClickIsANewRequest()
{
    QList<QByteArray> targets;
    platform::setShellOpener(
        [&](const platform::ShellOpenCall &call) { targets.append(call.target); });
    for (int i = 0; i < 2; ++i) {
        platform::shellOpen(explanations::letterTarget());
        platform::shellOpen(explanations::siteTarget());
    }
    const QByteArray letter = letterFor(emailSetting).toUtf8();
    const QByteArray site = siteSetting.toUtf8();
    QCOMPARE(targets, (QList<QByteArray> { letter, site, letter, site }));
}

void TestExplanations::hostileSettingsStayOneUnchangedTarget_data()
{
    addHostileRows();
}

void TestExplanations::hostileSettingsStayOneUnchangedTarget()
{
    QFETCH(QString, value);

    QCOMPARE(explanations::letterTarget(value), letterFor(value));
    QCOMPARE(explanations::siteTarget(value), value);
    QVERIFY(explanations::message(Topic::CropMarks, value).prompt.endsWith(QChar::Space + value));

    QList<QByteArray> targets;
    platform::setShellOpener(
        [&](const platform::ShellOpenCall &call) { targets.append(call.target); });
    platform::shellOpen(explanations::letterTarget(value));
    platform::shellOpen(explanations::siteTarget(value));
    QCOMPARE(targets, (QList<QByteArray> { letterFor(value).toUtf8(), value.toUtf8() }));
}

QTEST_GUILESS_MAIN(TestExplanations)
#include "test_explanations.moc"
