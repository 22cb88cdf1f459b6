#include "server_input.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>

namespace {

struct KeyRow {
    int qtKey;
    std::uint32_t keysym;
};
// clang-format off
constexpr KeyRow keyRows[] = {
    { Qt::Key_F4,     XK_F4     },
    { Qt::Key_Up,     XK_Up     },
    { Qt::Key_Down,   XK_Down   },
    { Qt::Key_Return, XK_Return },
    { Qt::Key_Space,  XK_space  },
    { Qt::Key_A,      XK_a      },
};
// clang-format on

std::uint32_t keysymOf(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 0x20 && u <= 0x7e) || (u >= 0xa0 && u <= 0xff))
        return u;
    return 0x01000000u | u;
}

template<typename T> struct Reply {
    T *reply;
    ~Reply() { std::free(reply); }
};

} // namespace

std::unique_ptr<ServerInput> ServerInput::create()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c || !xcb_get_extension_data(c, &xcb_test_id)->present)
        return nullptr;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    std::unique_ptr<ServerInput> input(new ServerInput(c, screen->root));
    QCoreApplication::instance()->installNativeEventFilter(input.get());
    return input;
}

ServerInput::ServerInput(xcb_connection_t *connection, std::uint32_t root) : m_connection(connection), m_root(root)
{
    xcb_connection_t *c = m_connection;
    m_marker = xcb_generate_id(c);
    const std::uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, 0, m_marker, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &eventMask);
    const char name[] = "RANDOM_WALK_MARKER";
    Reply<xcb_intern_atom_reply_t> atom { xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name),
                                                                nullptr) };
    m_markerAtom = atom.reply ? atom.reply->atom : XCB_ATOM_CUT_BUFFER0;

    const xcb_setup_t *setup = xcb_get_setup(c);
    m_minKeycode = setup->min_keycode;
    Reply<xcb_get_keyboard_mapping_reply_t> map { xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
        nullptr) };
    if (map.reply) {
        m_keysymsPerKeycode = map.reply->keysyms_per_keycode;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map.reply);
        m_keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map.reply));
    }
}

ServerInput::~ServerInput()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
    xcb_destroy_window(m_connection, m_marker);
    xcb_flush(m_connection);
}

std::uint8_t ServerInput::keycodeFor(std::uint32_t keysym, bool *shifted)
{
    const int width = m_keysymsPerKeycode;
    const int rows = width ? int(m_keysyms.size()) / width : 0;
    for (int column = 0; column < qMin(width, 2); ++column)
        for (int row = 0; row < rows; ++row)
            if (m_keysyms[row * width + column] == keysym) {
                *shifted = column == 1;
                return std::uint8_t(m_minKeycode + row);
            }
    // Not on the keyboard: a key without symbols gets it, as a second layout
    // would give it.
    for (int row = 0; row < rows; ++row) {
        std::uint32_t *symbols = &m_keysyms[row * width];
        if (std::all_of(symbols, symbols + width, [](std::uint32_t s) { return s == 0; })) {
            symbols[0] = keysym;
            const std::uint8_t keycode = std::uint8_t(m_minKeycode + row);
            xcb_change_keyboard_mapping(m_connection, 1, keycode, 1, &keysym);
            // Qt reads the new keymap before the key comes.
            settle();
            *shifted = false;
            return keycode;
        }
    }
    qFatal("no free key for keysym 0x%x", keysym);
}

std::uint8_t ServerInput::modifierKeycode(std::uint32_t keysym)
{
    bool shifted = false;
    return keycodeFor(keysym, &shifted);
}

void ServerInput::pressAndRelease(std::uint8_t keycode, const std::vector<std::uint8_t> &held)
{
    xcb_connection_t *c = m_connection;
    for (std::uint8_t k : held)
        xcb_test_fake_input(c, XCB_KEY_PRESS, k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto k = held.rbegin(); k != held.rend(); ++k)
        xcb_test_fake_input(c, XCB_KEY_RELEASE, *k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

void ServerInput::click(QPoint global)
{
    xcb_connection_t *c = m_connection;
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, std::int16_t(global.x()),
                        std::int16_t(global.y()), 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

void ServerInput::drag(QPoint from, QPoint to)
{
    xcb_connection_t *c = m_connection;
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, std::int16_t(from.x()),
                        std::int16_t(from.y()), 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, std::int16_t(to.x()),
                        std::int16_t(to.y()), 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

void ServerInput::key(int qtKey, Qt::KeyboardModifiers modifiers)
{
    std::uint32_t keysym = 0;
    for (const KeyRow &row : keyRows)
        if (row.qtKey == qtKey)
            keysym = row.keysym;
    if (!keysym)
        qFatal("no keysym for Qt key 0x%x", qtKey);
    bool shifted = false;
    const std::uint8_t keycode = keycodeFor(keysym, &shifted);
    std::vector<std::uint8_t> held;
    if (modifiers & Qt::ControlModifier)
        held.push_back(modifierKeycode(XK_Control_L));
    if (shifted || (modifiers & Qt::ShiftModifier))
        held.push_back(modifierKeycode(XK_Shift_L));
    pressAndRelease(keycode, held);
}

void ServerInput::type(QChar c)
{
    bool shifted = false;
    const std::uint8_t keycode = keycodeFor(keysymOf(c), &shifted);
    std::vector<std::uint8_t> held;
    if (shifted)
        held.push_back(modifierKeycode(XK_Shift_L));
    pressAndRelease(keycode, held);
}

bool ServerInput::settle()
{
    // A marker property change is a round trip through the server: its
    // notification comes after every event the server sent Qt before it.
    // Handling those events may send requests of its own (a popup's grab
    // ends, a window is activated) whose events come later still, so rounds
    // go on until one brings nothing but its marker.
    const QDeadlineTimer deadline(10000);
    for (int round = 0; round < 100; ++round) {
        QCoreApplication::sendPostedEvents();
        m_otherEvents = 0;
        const std::uint32_t value = std::uint32_t(m_markersSent++);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_marker, m_markerAtom, XCB_ATOM_CARDINAL, 32, 1,
                            &value);
        xcb_flush(m_connection);
        while (m_markersSeen < m_markersSent) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        // The window system events Qt made of them are delivered in the same
        // pass; what those posted comes now.
        QCoreApplication::sendPostedEvents();
        if (m_otherEvents == 0)
            return true;
    }
    return false;
}

bool ServerInput::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->window == m_marker && notify->atom == m_markerAtom) {
            ++m_markersSeen;
            return true;
        }
    }
    ++m_otherEvents;
    return false;
}
