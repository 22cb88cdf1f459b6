#pragma once

// Helpers shared by the window's tests: the application look, a handler
// trace, a message recorder and a snapshot of everything the rules write.

#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

#include "main_window/main_window.h"
#include "platform/form.h"
#include "platform/message_box.h"
#include "font_folder.h"

namespace fixture {

// CTest runs some suites a second time with font files left out
// (PR_TEST_FONTS_LEFT_OUT names them), to see the window with the faces
// that replace them.
inline void initApplication()
{
    const QStringList leftOut = qEnvironmentVariable("PR_TEST_FONTS_LEFT_OUT").split(u' ', Qt::SkipEmptyParts);
    if (leftOut.isEmpty()) {
        platform::applyApplicationLook();
        return;
    }
    static QTemporaryDir folder;
    QMap<QString, testsupport::FontDamage> damage;
    for (const QString &file : leftOut)
        damage.insert(file, testsupport::FontDamage::Missing);
    QVERIFY(folder.isValid() && testsupport::makeFontFolder(folder.path(), damage));
    platform::applyApplicationLook(folder.path());
}

inline bool fontsAreSound()
{
    return qEnvironmentVariableIsEmpty("PR_TEST_FONTS_LEFT_OUT");
}

// Records the handlers and rules of a window as they start.
struct Trace {
    Glavn &window;
    QStringList calls;
    explicit Trace(Glavn &w) : window(w)
    {
        w.setTrace([this](const char *name) { calls << QString::fromLatin1(name); });
    }
    ~Trace() { window.setTrace({}); }
};

// Records message boxes instead of showing them, for its lifetime.
struct Messages {
    QList<platform::MessageCall> calls;
    Messages()
    {
        platform::setMessageBoxHandler([this](const platform::MessageCall &c) { calls << c; });
    }
    ~Messages() { platform::setMessageBoxHandler({}); }
};

// Everything the rules may write: figures, trim colour, visibility, the
// pin-hole button's place, frames and options.
inline QVariantMap snapshot(const Glavn &w)
{
    QVariantMap s;
    for (const auto *label : w.findChildren<platform::Label *>()) {
        s[label->objectName() + QStringLiteral(".Caption")] = label->Caption();
        s[label->objectName() + QStringLiteral(".BackColor")] = label->BackColor();
        s[label->objectName() + QStringLiteral(".Visible")] = label->Visible();
    }
    for (const auto *line : w.findChildren<platform::Line *>())
        s[line->objectName() + QStringLiteral(".Visible")] = line->Visible();
    for (const auto *button : w.findChildren<XpB *>())
        s[button->objectName() + QStringLiteral(".Visible")] = !button->isHidden();
    s[u"XpB9.Left"_qs] = Glavn::leftTwips(w.XpB9);
    s[u"XpB9.Top"_qs] = Glavn::topTwips(w.XpB9);
    for (const auto *frame : w.findChildren<platform::Frame *>())
        s[frame->objectName() + QStringLiteral(".Visible")] = frame->Visible();
    for (const auto *option : w.findChildren<platform::OptionButton *>())
        s[option->objectName() + QStringLiteral(".Value")] = option->Value();
    return s;
}

// The window's control of that name. A misspelt name records a failure and
// gives null, so the test fails instead of crashing; callers check the result.
template<typename T = QWidget> T *control(const Glavn &w, const QString &name)
{
    T *found = w.findChild<T *>(name);
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("no control named ") + name), __FILE__, __LINE__);
    return found;
}

// The keys whose values differ between two snapshots.
inline QStringList differences(const QVariantMap &a, const QVariantMap &b)
{
    QStringList keys;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (b.value(it.key()) != it.value())
            keys << it.key();
    return keys;
}

// The push button of window that shows text, or null.
inline QPushButton *button(const QWidget &window, const char *text)
{
    for (QPushButton *b : window.findChildren<QPushButton *>())
        if (b->text() == QString::fromUtf8(text))
            return b;
    return nullptr;
}

} // namespace fixture
