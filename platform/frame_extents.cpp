#include "platform/frame_extents.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>

namespace platform {

namespace {

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template<typename T> using Reply = std::unique_ptr<T, FreeReply>;

struct Disconnect {
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};

struct Atoms {
    xcb_atom_t supportingWmCheck = XCB_ATOM_NONE;
    xcb_atom_t requestFrameExtents = XCB_ATOM_NONE;
    xcb_atom_t frameExtents = XCB_ATOM_NONE;
};

Atoms internAtoms(xcb_connection_t *c)
{
    const char *names[] = { "_NET_SUPPORTING_WM_CHECK", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS" };
    xcb_intern_atom_cookie_t cookies[3];
    for (int i = 0; i < 3; ++i)
        cookies[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(names[i])), names[i]);
    xcb_atom_t atoms[3] = {};
    for (int i = 0; i < 3; ++i) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    return { atoms[0], atoms[1], atoms[2] };
}

std::optional<xcb_window_t> windowProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t atom)
{
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32
        || xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
}

// A window manager that follows the EWMH names a check window on the root
// window, which names itself: without one nobody would answer the request.
bool windowManagerRuns(xcb_connection_t *c, xcb_window_t root, const Atoms &atoms)
{
    const std::optional<xcb_window_t> check = windowProperty(c, root, atoms.supportingWmCheck);
    return check && windowProperty(c, *check, atoms.supportingWmCheck) == check;
}

// Left, right, top, bottom, as the property lists them.
std::optional<QMargins> readFrameExtents(xcb_connection_t *c, xcb_window_t window, const Atoms &atoms)
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atoms.frameExtents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32
        || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

void sendRequest(xcb_connection_t *c, xcb_window_t root, xcb_window_t window, const Atoms &atoms)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atoms.requestFrameExtents;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

// Waits for the window manager to set the property, reading only the events
// of this connection of our own, never Qt's.
bool awaitPropertyChange(xcb_connection_t *c, xcb_window_t window, xcb_atom_t atom, std::chrono::milliseconds wait)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + wait;
    pollfd fd { xcb_get_file_descriptor(c), POLLIN, 0 };
    for (;;) {
        while (xcb_generic_event_t *raw = xcb_poll_for_event(c)) {
            Reply<xcb_generic_event_t> event(raw);
            if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(raw);
            if (change->window == window && change->atom == atom)
                return true;
        }
        if (xcb_connection_has_error(c))
            return false;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || ::poll(&fd, 1, int(left.count())) <= 0)
            return false;
    }
}

} // namespace

std::optional<QMargins> requestFrameExtents(QWidget &window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window.isWindow())
        return std::nullopt;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return std::nullopt;

    // Qt reads every event of its own connection; the answer is awaited on a
    // second one, which selects the window's property changes for itself alone.
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, Disconnect> own(xcb_connect(nullptr, &screenNumber));
    xcb_connection_t *c = own.get();
    if (xcb_connection_has_error(c))
        return std::nullopt;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0)
        return std::nullopt;
    const xcb_window_t root = screens.data->root;
    const Atoms atoms = internAtoms(c);
    if (!atoms.frameExtents || !atoms.requestFrameExtents || !windowManagerRuns(c, root, atoms))
        return std::nullopt;

    // The window manager chooses the frame by the window's own hints (a fixed
    // size, no maximise button), so the native window must exist, and the
    // server must have it, hints set, before the request reaches the window
    // manager: a round trip on Qt's connection sees to that.
    const auto id = xcb_window_t(window.winId());
    xcb_connection_t *qt = x11->connection();
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(qt, xcb_get_geometry(qt, id), nullptr));
    if (!geometry)
        return std::nullopt;

    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &mask);
    if (std::optional<QMargins> known = readFrameExtents(c, id, atoms))
        return known;
    sendRequest(c, root, id, atoms);
    if (!awaitPropertyChange(c, id, atoms.frameExtents, frameExtentsWait))
        return std::nullopt;
    return readFrameExtents(c, id, atoms);
}

} // namespace platform
