// The window with the real prepress-check beside it: the template written
// by the tool, a check and a page drawing through it, the selection handed
// over as the tool reads it; and all the while no qpdf library is mapped
// into the window's process.

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <vector>

#include "check_window/check_window.h"
#include "check_window/report_window.h"
#include "check_window/tool_calls.h"
#include "prepress_check/arguments.h"

using check_window::ReportWindow;
using layout_rules::Binding;
using layout_rules::MagazineType;
using layout_rules::Selection;

namespace {

// The libraries mapped into this process whose name holds text.
QStringList mapped(const QByteArray &text)
{
    QStringList found;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return { QStringLiteral("/proc/self/maps unreadable") };
    for (const QByteArray &line : maps.readAll().split('\n'))
        if (line.contains(text) && !found.contains(QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1))))
            found << QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1));
    return found;
}

} // namespace

class TestChildTool : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;

private slots:
    void selectionAsTheToolReadsIt_data()
    {
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("roll");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("magazine");
        QTest::addColumn<int>("binding");
        for (int press = 0; press < 2; ++press)
            for (int roll = 0; roll < layout_rules::rollWidthsOf(press).count; ++roll)
                for (int format = 0; format < 6; ++format)
                    for (int magazine = 0; magazine < 3; ++magazine)
                        for (int binding = 0; binding < 3; ++binding) {
                            const Selection s { press, roll, format, MagazineType(magazine), Binding(binding) };
                            // Off the magazine, the window's magazine lists are not asked.
                            const layout_rules::Conditions c = layout_rules::conditionsOf(s);
                            if (c.refusal != layout_rules::Refusal::None
                                || (!c.isMagazine() && magazine + binding > 0))
                                continue;
                            QTest::addRow("%d %d %d %d %d", press, roll, format, magazine, binding)
                                << press << roll << format << magazine << binding;
                        }
    }
    // Every selection the window can check reaches the tool as itself.
    void selectionAsTheToolReadsIt()
    {
        QFETCH(int, press);
        QFETCH(int, roll);
        QFETCH(int, format);
        QFETCH(int, magazine);
        QFETCH(int, binding);
        const Selection s { press, roll, format, MagazineType(magazine), Binding(binding) };
        std::vector<std::string> words { "prepress-check" };
        for (const std::string &word : check_window::selectionArguments(s))
            words.push_back(word);
        words.push_back("file.pdf");
        std::vector<char *> argv;
        for (std::string &word : words)
            argv.push_back(word.data());
        const prepress_check::Invocation read = prepress_check::parseArguments(int(argv.size()), argv.data());
        QCOMPARE(int(read.action), int(prepress_check::Invocation::Check));
        QCOMPARE(read.selection.press, s.press);
        QCOMPARE(read.selection.rollWidth, s.rollWidth);
        QCOMPARE(read.selection.format, s.format);
        QCOMPARE(int(read.selection.magazineType), magazine);
        QCOMPARE(int(read.selection.binding), binding);
    }

    // The template from the tool, checked and drawn through it in the
    // report window; the window's process never maps qpdf.
    void checkThroughTheTool()
    {
        QVERIFY(m_folder.isValid());
        QCOMPARE(mapped("qpdf"), QStringList());
        const Selection a3 { 0, 0, 2 };
        std::string pdf, error;
        QVERIFY2(check_window::templateFromTool(a3, { 289, 420 }, &pdf, &error), error.c_str());
        QVERIFY(pdf.starts_with("%PDF"));
        const std::string file = m_folder.filePath(QStringLiteral("шаблон.pdf")).toStdString();
        std::ofstream(file, std::ios::binary) << pdf;

        auto *window = new ReportWindow(nullptr, file, {});
        window->show();
        QSignalSpy finished(window, &ReportWindow::checkFinished);
        window->startCheck(a3);
        QVERIFY(finished.wait(60000));
        QVERIFY2(window->report().checked, window->report().refusal.c_str());
        QCOMPARE(window->report().pageCount, 1);
        QCOMPARE(window->report().pages.size(), std::size_t(1));
        QCOMPARE(window->report().selection, std::string("UniSet-70, 840, А3"));
        QCOMPARE(window->verdictLine(), QStringLiteral("Все условия выполнены"));
        delete window;

        // 289 + 2 × 10 mm of PDF margin across, at 2 pixels a millimetre.
        pdf_check::RgbImage image;
        QVERIFY2(check_window::engine().renderPage(file, 1, 2, &image, nullptr, &error), error.c_str());
        QCOMPARE(image.width, 618);
        QCOMPARE(image.rgb.size(), std::size_t(image.width) * image.height * 3);
        QVERIFY(!check_window::engine().renderPage(file, 2, 2, &image, nullptr, &error));
        QVERIFY(!error.empty());

        // A trim agreed with the manager reaches the tool: 300 + 2 × 10 mm.
        QVERIFY2(check_window::templateFromTool(a3, { 300, 420 }, &pdf, &error), error.c_str());
        const std::string wider = m_folder.filePath(QStringLiteral("300.pdf")).toStdString();
        std::ofstream(wider, std::ios::binary) << pdf;
        QVERIFY2(check_window::engine().renderPage(wider, 1, 2, &image, nullptr, &error), error.c_str());
        QCOMPARE(image.width, 640);

        QCOMPARE(mapped("qpdf"), QStringList());
    }
};

QTEST_MAIN(TestChildTool)
#include "tst_child_tool.moc"
