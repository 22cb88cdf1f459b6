#pragma once

// Input through a real X server, as a user's hand gives it: the XTEST
// extension on Qt's own X connection. The server then orders the input with
// the focus changes that Qt's grabs and activations cause, which QTest's
// direct delivery into Qt cannot do.

#include <QAbstractNativeEventFilter>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

class ServerInput : public QAbstractNativeEventFilter {
public:
    // Null unless Qt runs on xcb and the server offers XTEST.
    static std::unique_ptr<ServerInput> create();
    ~ServerInput() override;

    // One pointer jump to a place of the screen, then one press and release
    // of the left button.
    void click(QPoint global);
    // A left press at from, one pointer jump to to, and the release there.
    void drag(QPoint from, QPoint to);
    // One press and release; modifiers are held around it.
    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The key that gives the character, with Shift where the keymap asks it.
    void type(QChar c);
    // Returns once Qt has handled everything the server delivered to it so
    // far and what that handling made the server deliver in turn; false if
    // that did not come to rest.
    bool settle();

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;

private:
    ServerInput(xcb_connection_t *connection, std::uint32_t root);
    void pressAndRelease(std::uint8_t keycode, const std::vector<std::uint8_t> &held);
    std::uint8_t keycodeFor(std::uint32_t keysym, bool *shifted);
    std::uint8_t modifierKeycode(std::uint32_t keysym);

    xcb_connection_t *m_connection;
    std::uint32_t m_root;
    std::uint32_t m_marker = 0; // a window of ours whose property is touched
    std::uint32_t m_markerAtom = 0;
    std::uint8_t m_minKeycode = 0;
    int m_keysymsPerKeycode = 0;
    std::vector<std::uint32_t> m_keysyms; // the server's keymap, row by keycode
    int m_markersSent = 0;
    int m_markersSeen = 0;
    int m_otherEvents = 0;
};
