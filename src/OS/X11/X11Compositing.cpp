/*
 * Turns the ownership of one X selection into a yes or no and tells observers when that flips. The
 * constructor sets the first state directly, without a notice; after that events run through
 * handle, which filters them, and take, which stores the state at once and posts the notice.
 * isCompositing can therefore be ahead of what observers have heard.
 */
#include "OS/X11/X11Compositing.hpp"

#include <xcb/xfixes.h>

#include <string>

namespace torvane::os {

X11Compositing::X11Compositing(X11Connection& connection, MainExecutor& executor)
    : connection_(connection), executor_(executor) {
    auto* raw = connection_.raw();
    selection_ = internAtom(raw, "_NET_WM_CM_S" + std::to_string(connection_.screenNumber()));
    const auto* xfixes = xcb_get_extension_data(raw, &xcb_xfixes_id);
    if (xfixes && xfixes->present) {
        // The version must be agreed on before any other XFixes request.
        const auto version = adoptReply(
            xcb_xfixes_query_version_reply(raw, xcb_xfixes_query_version(raw, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
                                           nullptr));
        hasXFixes_ = version != nullptr && selection_ != XCB_ATOM_NONE;
        xfixesEventBase_ = xfixes->first_event;
    }
    if (hasXFixes_) {
        events_ = connection_.addEventListener(X11EventKinds::extensionEvent(xfixesEventBase_, XCB_XFIXES_SELECTION_NOTIFY),
                                               [this](const xcb_generic_event_t& event) { handle(event); });
        // The destroy and close masks matter as much as the first: a manager that crashes sets no
        // new owner, and its end would go unheard.
        xcb_xfixes_select_selection_input(raw, connection_.root(), selection_,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    }
    if (selection_ != XCB_ATOM_NONE) {
        const auto owner = adoptReply(xcb_get_selection_owner_reply(raw, xcb_get_selection_owner(raw, selection_), nullptr));
        manager_ = owner ? owner->owner : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
        isCompositing_ = manager_ != XCB_WINDOW_NONE;
    }
    // Waiting for the replies above may have moved events from the socket into libxcb's queue,
    // where the descriptor no longer shows them.
    connection_.noteRepliesTaken();
}

// Ending the subscription stops new events, and dropping the token turns notices already posted
// into no-ops.
X11Compositing::~X11Compositing() {
    events_.reset();
    alive_.reset();
}

Subscription X11Compositing::observeCompositing(std::function<void(bool)> handler) {
    return changed_.subscribe(std::move(handler));
}

void X11Compositing::handle(const xcb_generic_event_t& event) {
    // The mask strips the bit that marks an event sent by a client: with a base of 87, both 87 and
    // 215 match.
    if ((event.response_type & 0x7F) != xfixesEventBase_ + XCB_XFIXES_SELECTION_NOTIFY) return;
    const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
    if (notify.selection != selection_) return;
    // A new owner names its window; a window or client that went leaves the selection without one.
    take(notify.subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER ? notify.owner
                                                                          : static_cast<xcb_window_t>(XCB_WINDOW_NONE));
}

void X11Compositing::take(xcb_window_t owner) {
    // Stored before the comparison: when one manager replaces another directly, manager() changes
    // though no notice goes out.
    manager_ = owner;
    const bool compositing = owner != XCB_WINDOW_NONE;
    if (compositing == isCompositing_) return;
    isCompositing_ = compositing;
    // Observers redraw windows of their own: not while the connection hands events on.
    executor_.post([this, alive = std::weak_ptr<int>(alive_), compositing] {
        // The notice may run after this object is gone, so the token is checked before any member
        // is touched.
        if (!alive.lock()) return;
        changed_.emit(compositing);
    });
}

}  // namespace torvane::os
