// The main window's lists set to a selection, as "Проверить для: …" sets
// them: the window then reads back the same selection, whichever one it
// held before, and its schematic is the one that selection alone gives.

#include <QTest>

#include "../support/window_fixture.h"
#include "check_window/tool_calls.h"
#include "layout_rules/layout_rules.h"
#include "main_window/selection_set.h"
#include "pdf_check/check.h"

using layout_rules::Binding;
using layout_rules::MagazineType;
using layout_rules::Selection;

Q_DECLARE_METATYPE(Selection)

class TestSelectionSet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixture::initApplication(); }

    void readBack_data()
    {
        QTest::addColumn<Selection>("selection");
        for (int press = 0; press < 2; ++press)
            for (int roll = 0; roll < layout_rules::rollWidthsOf(press).count; ++roll)
                for (int format = 0; format < 6; ++format)
                    for (int kind = 0; kind < 3; ++kind)
                        for (int binding = 0; binding < 3; ++binding) {
                            const Selection s { press, roll, format, MagazineType(kind), Binding(binding) };
                            const layout_rules::Conditions c = layout_rules::conditionsOf(s);
                            if (c.refusal != layout_rules::Refusal::None || (!c.isMagazine() && kind + binding > 0)
                                || (c.isMagazine() && (kind == 0 || binding == 0)))
                                continue;
                            QTest::addRow("%s", pdf_check::describeSelection(s).c_str()) << s;
                        }
    }
    void readBack()
    {
        QFETCH(Selection, selection);
        const Selection before[]
            = { Selection(), { 1, 1, 1 }, { 0, 0, 3, MagazineType::WithPinHoles, Binding::Glue } };
        for (const Selection &start : before) {
            fixture::Messages messages;
            Glavn w;
            w.Form_Load();
            if (start.press >= 0)
                setSelectionOf(w, start);
            messages.calls.clear();
            setSelectionOf(w, selection);
            // A selection the rules take never passes through one they refuse.
            QVERIFY2(messages.calls.isEmpty(), qPrintable(messages.calls.value(0).prompt));
            const Selection read = layout_rules::selectionOf(w);
            QCOMPARE(check_window::selectionArguments(read), check_window::selectionArguments(selection));
            QCOMPARE(pdf_check::describeSelection(read), pdf_check::describeSelection(selection));
            // Nothing of the one before is left in the schematic.
            Glavn fresh;
            fresh.Form_Load();
            setSelectionOf(fresh, selection);
            // What a user sees: options and the pin-hole button out of sight
            // keep what they were, as after a choice in the lists.
            QStringList left;
            const QVariantMap seen = fixture::snapshot(fresh);
            for (const QString &key : fixture::differences(fixture::snapshot(w), seen))
                if (!(key.startsWith(QStringLiteral("Option"))
                      && !seen.value(QStringLiteral("Frame2.Visible")).toBool())
                    && !(key.startsWith(QStringLiteral("XpB9."))
                         && !seen.value(QStringLiteral("XpB9.Visible")).toBool()))
                    left << key;
            QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
        }
    }
};

QTEST_MAIN(TestSelectionSet)
#include "tst_selection_set.moc"
