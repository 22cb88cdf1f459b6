// The conditions of every selection against the figures and element groups
// of the rules' tables, and the schematic that the window's own rules draw
// for the same selection: one value, read by both.

#include <QApplication>

#include "../support/window_fixture.h"
#include "layout_rules/conditions.h"

using namespace layout_rules;

namespace {

// Short names keep each row of the table below on one line.
constexpr auto W = MagazineType::WithoutPinHoles, P = MagazineType::WithPinHoles;
constexpr auto noType = MagazineType::None;
constexpr auto S = Binding::Staple, G = Binding::Glue, noBinding = Binding::None;
constexpr auto V = PinHoleStrip::Vertical, H = PinHoleStrip::Horizontal, noStrip = PinHoleStrip::None;

// Type and binding default to None, so rows whose format takes no magazine choice pass three
// numbers; a -1 among them means that list has no entry picked.
Selection selection(int press, int roll, int format, MagazineType type = noType, Binding binding = noBinding)
{
    return { press, roll, format, type, binding };
}

// Expected value for the A2 and A3 rows. Fields not assigned here, such as the ink and resolution
// references and samplesShown, keep the defaults of Conditions, and everySelection compares them
// too. Width and height are 0 where no roll width is known to give them.
Conditions newspaper(Sides bands, PinHoleStrip strip, int width, int height, Refusal refusal = Refusal::None)
{
    Conditions c;
    c.refusal = refusal;
    c.layout = Layout::Newspaper;
    c.pdfMargin = { 10, 10, 10, 10 };
    c.bandsShown = true;
    c.bands = bands;
    c.pinHoleStrip = strip;
    c.widthFigure = width;
    c.heightFigure = height;
    return c;
}

// Expected value for the A4 rows, its flags derived from the arguments: magazine(203, 272, false)
// gives no refusal and shows the samples, magazine(200, 280, true) shows the bands and the
// horizontal strip instead, and a width of 0 means an incomplete choice, which gives
// MagazineIncomplete and no samples.
Conditions magazine(int width, int height, bool pinHoles)
{
    Conditions c;
    c.refusal = width ? Refusal::None : Refusal::MagazineIncomplete;
    c.layout = Layout::Magazine;
    c.totalInkReference = 300;
    c.resolutionReference = 250;
    c.pdfMargin = { 10, 10, 10, 10 };
    // Filled even when the bands are hidden, because both tests compare the band figures of a
    // magazine whatever bandsShown says.
    c.bands = { 10, 10, 10, 10 };
    c.bandsShown = pinHoles;
    c.pinHoleStrip = pinHoles ? H : noStrip;
    c.samplesShown = width && !pinHoles;
    c.widthFigure = width;
    c.heightFigure = height;
    return c;
}

// The bands keep their default here; everySelection does not compare them for this layout.
Conditions refused(Refusal refusal)
{
    Conditions c;
    c.refusal = refusal;
    c.layout = Layout::Refused;
    c.pdfMargin = { 10, 10, 10, 10 };
    return c;
}

// One string in the order left, right, top, bottom, such as "13 13 18 18", lets a single
// comparison cover four figures and print them when it fails.
QString text(const Sides &s)
{
    return QString("%1 %2 %3 %4").arg(s.left).arg(s.right).arg(s.top).arg(s.bottom);
}

// isHidden() reads the control's own state, so the window need not be on screen; isVisible() is
// false for every child of a window that is not shown.
bool shown(const Glavn &w, const char *name)
{
    return !w.findChild<QWidget *>(QString::fromLatin1(name))->isHidden();
}

} // namespace

// addColumn and QFETCH carry these types through QVariant, which needs the declarations, and they
// must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Selection)
Q_DECLARE_METATYPE(Conditions)

class TestConditions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixture::initApplication(); }
    // Runs after every row, so a window that outlives its row fails that row and not a later one.
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }

    // Selections are list positions: press 0 is UniSet-70 and 1 RondoSet-170, rolls 0, 1 and 2 are
    // 840, 800 and 700, formats 0 to 5 are A1 to A6.
    void everySelection_data()
    {
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<Conditions>("expected");
        const Sides ten { 10, 10, 10, 10 };
        const Refusal noEntry = Refusal::NoEntry, format = Refusal::FormatRefused;
        // clang-format off
        QTest::newRow("UniSet-70 840 A2")  << selection(0, 0, 1) << newspaper(ten, V, 420, 578);
        QTest::newRow("UniSet-70 800 A2")  << selection(0, 1, 1) << newspaper(ten, V, 400, 578);
        QTest::newRow("UniSet-70 700 A2")  << selection(0, 2, 1) << newspaper(ten, V, 350, 578);
        // On A3 half the roll width is the height figure, 840 / 2 = 420, and the width stays 269;
        // on this press's A2 that half is the width and the height stays 578.
        QTest::newRow("UniSet-70 840 A3")  << selection(0, 0, 2) << newspaper(ten, H, 269, 420);
        QTest::newRow("UniSet-70 800 A3")  << selection(0, 1, 2) << newspaper(ten, H, 269, 400);
        QTest::newRow("UniSet-70 700 A3")  << selection(0, 2, 2) << newspaper(ten, H, 269, 350);
        // This press has its own bands for each format, and its A2 is 594 high.
        QTest::newRow("RondoSet-170 840 A2") << selection(1, 0, 1) << newspaper({ 13, 13, 18, 18 }, V, 420, 594);
        QTest::newRow("RondoSet-170 840 A3") << selection(1, 0, 2) << newspaper({ 10, 10, 13, 13 }, H, 269, 420);
        // The binding sets the width, 203 stapled or 200 glued; the magazine type sets the height,
        // 272 without pin holes or 280 with them.
        QTest::newRow("A4 without pin holes, stapled") << selection(0, 0, 3, W, S) << magazine(203, 272, false);
        QTest::newRow("A4 without pin holes, glued")   << selection(0, 0, 3, W, G) << magazine(200, 272, false);
        QTest::newRow("A4 with pin holes, stapled")    << selection(0, 0, 3, P, S) << magazine(203, 280, true);
        QTest::newRow("A4 with pin holes, glued")      << selection(0, 0, 3, P, G) << magazine(200, 280, true);
        // One missing choice is enough to drop both figures to 0, even when the other one is made.
        QTest::newRow("A4 no magazine type")           << selection(0, 0, 3, noType, S) << magazine(0, 0, false);
        QTest::newRow("A4 no binding")                 << selection(0, 0, 3, P, noBinding) << magazine(0, 0, false);
        QTest::newRow("A4 no options")                 << selection(0, 0, 3) << magazine(0, 0, false);
        QTest::newRow("UniSet-70 840 A1")  << selection(0, 0, 0) << refused(format);
        QTest::newRow("UniSet-70 840 A5")  << selection(0, 0, 4) << refused(format);
        QTest::newRow("UniSet-70 840 A6")  << selection(0, 0, 5) << refused(format);
        QTest::newRow("UniSet-70 800 A1")  << selection(0, 1, 0) << refused(format);
        // Magazine options passed with a refused format change nothing: the result is the same as
        // for the 700 roll's A4 without them.
        QTest::newRow("UniSet-70 800 A4")  << selection(0, 1, 3, W, S) << refused(format);
        QTest::newRow("UniSet-70 800 A5")  << selection(0, 1, 4) << refused(format);
        QTest::newRow("UniSet-70 800 A6")  << selection(0, 1, 5) << refused(format);
        QTest::newRow("UniSet-70 700 A1")  << selection(0, 2, 0) << refused(format);
        QTest::newRow("UniSet-70 700 A4")  << selection(0, 2, 3) << refused(format);
        QTest::newRow("UniSet-70 700 A5")  << selection(0, 2, 4) << refused(format);
        QTest::newRow("UniSet-70 700 A6")  << selection(0, 2, 5) << refused(format);
        QTest::newRow("RondoSet-170 840 A1") << selection(1, 0, 0) << refused(format);
        QTest::newRow("RondoSet-170 840 A4") << selection(1, 0, 3, W, S) << refused(format);
        QTest::newRow("RondoSet-170 840 A5") << selection(1, 0, 4) << refused(format);
        QTest::newRow("RondoSet-170 840 A6") << selection(1, 0, 5) << refused(format);
        // Typed text: the schematic is drawn where the rules draw it, but the
        // check has nothing to measure against.
        QTest::newRow("UniSet-70, no roll, A2") << selection(0, -1, 1) << newspaper(ten, V, 0, 0, noEntry);
        QTest::newRow("UniSet-70, no roll, A3") << selection(0, -1, 2) << newspaper(ten, H, 0, 0, noEntry);
        // The figures of this press stay 420 by 594 with no roll picked; the refusal alone differs
        // from the accepted row.
        QTest::newRow("RondoSet-170, no roll, A2") << selection(1, -1, 1) << newspaper({ 13, 13, 18, 18 }, V, 420, 594, noEntry);
        QTest::newRow("RondoSet-170, roll not its own") << selection(1, 1, 2) << newspaper({ 10, 10, 13, 13 }, H, 269, 420, noEntry);
        // The missing entry decides the reason: A4 gets the refused layout, but with NoEntry and
        // not FormatRefused.
        QTest::newRow("UniSet-70, no roll, A4") << selection(0, -1, 3) << refused(noEntry);
        QTest::newRow("UniSet-70 840, no format") << selection(0, 0, -1) << refused(noEntry);
        QTest::newRow("RondoSet-170 840, no format") << selection(1, 0, -1) << refused(noEntry);
        // Without a known press the result is a default Conditions; a position past the list
        // counts the same as -1.
        QTest::newRow("no press") << selection(-1, 0, 2) << Conditions {};
        QTest::newRow("press past the list") << selection(2, 0, 2) << Conditions {};
        // clang-format on
    }
    void everySelection()
    {
        QFETCH(Selection, selection);
        QFETCH(Conditions, expected);
        const Conditions c = conditionsOf(selection);
        QCOMPARE(int(c.refusal), int(expected.refusal));
        QCOMPARE(int(c.layout), int(expected.layout));
        QCOMPARE(c.isMagazine(), expected.isMagazine());
        QCOMPARE(c.totalInkReference, expected.totalInkReference);
        QCOMPARE(c.resolutionReference, expected.resolutionReference);
        QCOMPARE(text(c.pdfMargin), text(expected.pdfMargin));
        QCOMPARE(c.bandsShown, expected.bandsShown);
        // The other expected values never set their bands, so there is nothing to hold the result
        // to.
        if (expected.layout == Layout::Newspaper || expected.layout == Layout::Magazine)
            QCOMPARE(text(c.bands), text(expected.bands));
        QCOMPARE(int(c.pinHoleStrip), int(expected.pinHoleStrip));
        QCOMPARE(c.samplesShown, expected.samplesShown);
        QCOMPARE(c.widthFigure, expected.widthFigure);
        QCOMPARE(c.heightFigure, expected.heightFigure);
        // The pin-hole range depends on the press alone and is therefore checked here instead of
        // in the rows: a refused A1 on press 0 still has to give 10 to 11.
        const bool uniSet = selection.press == 0, rondoSet = selection.press == 1;
        QCOMPARE(c.pinHolesFrom, uniSet ? 10 : rondoSet ? 13 : 0);
        QCOMPARE(c.pinHolesTo, uniSet ? 11 : rondoSet ? 15 : 0);
    }

    // The window drawn for each selection the check accepts shows the
    // conditions' figures and groups.
    void schematicShowsTheConditions_data() { everySelection_data(); }
    void schematicShowsTheConditions()
    {
        QFETCH(Selection, selection);
        const Conditions c = conditionsOf(selection);
        // Refused and incomplete rows have no schematic to compare, so they pass before a window
        // is built.
        if (c.refusal != Refusal::None)
            return;
        Glavn w;
        fixture::Messages messages;
        w.Form_Load();
        // The format goes last because the start-up A3 is accepted on every press and roll, so no
        // step on the way to an accepted selection raises a refusal.
        w.Combo1->setListIndex(selection.press);
        w.Combo2->setListIndex(selection.rollWidth);
        w.Combo3->setListIndex(selection.format);
        // Picking A4 selects no pin holes and stapled by itself, so only the other two options
        // need setting, and only after the format, which would reset them.
        if (selection.magazineType == P)
            w.Option4->setValue(true);
        if (selection.binding == G)
            w.Option5->setValue(true);
        QVERIFY(messages.calls.isEmpty());

        const std::pair<platform::Label *, int> figures[] = {
            { w.Label11, c.pdfMargin.left },   { w.Label15, c.pdfMargin.right }, { w.Label16, c.pdfMargin.top },
            { w.Label20, c.pdfMargin.bottom }, { w.Label12, c.bands.left },      { w.Label14, c.bands.right },
            { w.Label17, c.bands.top },        { w.Label19, c.bands.bottom },    { w.Label13, c.widthFigure },
            { w.Label18, c.heightFigure },
        };
        for (const auto &[label, figure] : figures)
            QCOMPARE(label->Caption(), QString::number(figure));
        QCOMPARE(shown(w, "Line5"), c.bandsShown);
        QCOMPARE(shown(w, "Label12"), c.bandsShown);
        QCOMPARE(shown(w, "Label27"), c.samplesShown);
        QCOMPARE(shown(w, "Label28"), c.samplesShown);
        // With no strip in the conditions both lines expect a hidden label, so at most one strip
        // may show.
        QCOMPARE(shown(w, "Label26"), c.pinHoleStrip == V);
        QCOMPARE(shown(w, "Label2"), c.pinHoleStrip == H);
        QCOMPARE(shown(w, "Frame2"), c.isMagazine());
    }
};

QTEST_MAIN(TestConditions)
#include "tst_conditions.moc"
