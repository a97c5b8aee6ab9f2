/*
 * Interprets property values already fetched from the X server, and does the arithmetic between a
 * client window and its frame. Nothing here sends a request or keeps state: atoms, replies and
 * frame extents come from the caller. Raw replies pass through numbersInReply, whose spans suit
 * the type and state decoders.
 */
#include "OS/X11/X11PropertyDecoding.hpp"

#include <algorithm>

namespace torvane::os {

X11TextEncoding textEncodingOf(xcb_atom_t type, xcb_atom_t compoundText) {
    if (type == XCB_ATOM_STRING) return X11TextEncoding::latin1;
    // The second test matters when the compound text atom is itself none: a property without a
    // type would otherwise match it.
    if (type == compoundText && type != XCB_ATOM_NONE) return X11TextEncoding::compoundText;
    // "UTF8_STRING", and types clients made up, who then write UTF-8.
    return X11TextEncoding::utf8;
}

std::optional<std::span<const std::uint32_t>> numbersInReply(const xcb_get_property_reply_t* reply, xcb_atom_t type,
                                                             std::size_t maximumCount) {
    // No value means no answer or another type; an empty span means the right type in the wrong
    // format. For a count of 10, a length of 4 and a maximum of 8, 4 numbers are returned.
    if (!reply || reply->type != type) return std::nullopt;
    if (reply->format != 32) return std::span<const std::uint32_t>();
    // The reply's length (in 32-bit units after its fixed part) is what was read; the count it
    // names is only a claim.
    const auto count = std::min({static_cast<std::size_t>(reply->value_len), static_cast<std::size_t>(reply->length),
                                 maximumCount});
    return std::span(static_cast<const std::uint32_t*>(xcb_get_property_value(reply)), count);
}

X11WindowKind decodeWindowKind(const xcb_ewmh_connection_t& ewmh, std::span<const xcb_atom_t> types, bool transient) {
    // The client's order decides, not the order of the tests: an unknown type followed by a dock
    // gives a dock.
    for (const auto type : types) {
        if (type == ewmh._NET_WM_WINDOW_TYPE_NORMAL) return X11WindowKind::normal;
        if (type == ewmh._NET_WM_WINDOW_TYPE_DIALOG) return X11WindowKind::dialog;
        if (type == ewmh._NET_WM_WINDOW_TYPE_UTILITY || type == ewmh._NET_WM_WINDOW_TYPE_TOOLBAR ||
            type == ewmh._NET_WM_WINDOW_TYPE_MENU || type == ewmh._NET_WM_WINDOW_TYPE_SPLASH) {
            return X11WindowKind::floating;
        }
        if (type == ewmh._NET_WM_WINDOW_TYPE_DOCK) return X11WindowKind::dock;
        if (type == ewmh._NET_WM_WINDOW_TYPE_DESKTOP) return X11WindowKind::desktop;
        if (type == ewmh._NET_WM_WINDOW_TYPE_NOTIFICATION || type == ewmh._NET_WM_WINDOW_TYPE_TOOLTIP ||
            type == ewmh._NET_WM_WINDOW_TYPE_POPUP_MENU || type == ewmh._NET_WM_WINDOW_TYPE_DROPDOWN_MENU ||
            type == ewmh._NET_WM_WINDOW_TYPE_COMBO || type == ewmh._NET_WM_WINDOW_TYPE_DND) {
            return X11WindowKind::other;
        }
    }
    return transient ? X11WindowKind::dialog : X11WindowKind::normal;
}

// Flags are only set, never cleared, so the caller must clear old ones before decoding a new list.
void decodeWindowStates(const xcb_ewmh_connection_t& ewmh, std::span<const xcb_atom_t> states,
                        X11WindowProperties& window) {
    for (const auto state : states) {
        if (state == ewmh._NET_WM_STATE_HIDDEN) window.hidden = true;
        if (state == ewmh._NET_WM_STATE_STICKY) window.sticky = true;
        if (state == ewmh._NET_WM_STATE_SKIP_TASKBAR) window.skipTaskbar = true;
        if (state == ewmh._NET_WM_STATE_MODAL) window.modal = true;
    }
}

double decodeOpacity(std::uint32_t value) { return static_cast<double>(value) / 0xFFFFFFFFu; }

// A 400 by 300 client at (105, 130) with border 1 and extents of 4, but 24 on top, has its frame
// at (100, 105), sized 410 by 330.
Rect frameAroundClient(Point clientOrigin, Size clientSize, double borderWidth, const X11WindowProperties& window) {
    return Rect(clientOrigin.x - borderWidth - window.extentLeft, clientOrigin.y - borderWidth - window.extentTop,
                clientSize.width + 2 * borderWidth + window.extentLeft + window.extentRight,
                clientSize.height + 2 * borderWidth + window.extentTop + window.extentBottom);
}

// With extents of 4 left and right, a frame 408 wide holds a client of 400, and one 5 wide gives 1
// instead of -3.
Size clientSizeInFrame(Size frameSize, const X11WindowProperties& window) {
    return Size{std::max(1.0, frameSize.width - window.extentLeft - window.extentRight),
                std::max(1.0, frameSize.height - window.extentTop - window.extentBottom)};
}

}  // namespace torvane::os
