#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>

#include "Foundation/MainExecutor.hpp"
#include "Foundation/Signal.hpp"
#include "OS/Compositing.hpp"
#include "OS/X11/X11Connection.hpp"

namespace torvane::os {

// Follows the compositing manager of the connection's screen: the owner of the selection
// "_NET_WM_CM_S<screen>" that every manager takes (EWMH), as XFixes tells of each new owner and of
// an owner's window or client going away. It is read once at start, after the events are asked for,
// so no change between the two is lost; each change is notified on the main executor. A server
// without XFixes is read once and not followed. Main thread.
class X11Compositing final : public Compositing {
public:
    X11Compositing(X11Connection& connection, MainExecutor& executor);
    ~X11Compositing() override;
    X11Compositing(const X11Compositing&) = delete;
    X11Compositing& operator=(const X11Compositing&) = delete;

    bool isCompositing() const override { return isCompositing_; }
    Subscription observeCompositing(std::function<void(bool)> handler) override;

    // Whether changes are followed (the server has XFixes).
    bool followsChanges() const { return hasXFixes_; }
    // The selection's owner as last heard (none without a manager).
    xcb_window_t manager() const { return manager_; }

private:
    void handle(const xcb_generic_event_t& event);
    void take(xcb_window_t owner);

    X11Connection& connection_;
    MainExecutor& executor_;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    bool hasXFixes_ = false;
    std::uint8_t xfixesEventBase_ = 0;
    xcb_window_t manager_ = XCB_WINDOW_NONE;
    bool isCompositing_ = false;
    Signal<bool> changed_;
    Subscription events_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace torvane::os
