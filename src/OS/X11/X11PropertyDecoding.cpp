#include "OS/X11/X11PropertyDecoding.hpp"

#include <algorithm>

namespace torvane::os {

std::string latin1ToUtf8(std::string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (const unsigned char c : text) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

std::optional<std::string> decodeWindowTitle(std::optional<std::string_view> netWmName,
                                             std::optional<std::string_view> wmName, bool wmNameIsLatin1) {
    if (netWmName) return std::string(*netWmName);
    if (!wmName) return std::nullopt;
    return wmNameIsLatin1 ? latin1ToUtf8(*wmName) : std::string(*wmName);
}

std::optional<std::string> decodeTextProperty(std::string_view value) {
    value = value.substr(0, value.find('\0'));
    if (value.empty()) return std::nullopt;
    return std::string(value);
}

X11WindowKind decodeWindowKind(const xcb_ewmh_connection_t& ewmh, std::span<const xcb_atom_t> types, bool transient) {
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

Rect frameAroundClient(Point clientOrigin, Size clientSize, double borderWidth, const X11WindowProperties& window) {
    return Rect(clientOrigin.x - borderWidth - window.extentLeft, clientOrigin.y - borderWidth - window.extentTop,
                clientSize.width + 2 * borderWidth + window.extentLeft + window.extentRight,
                clientSize.height + 2 * borderWidth + window.extentTop + window.extentBottom);
}

Size clientSizeInFrame(Size frameSize, const X11WindowProperties& window) {
    return Size{std::max(1.0, frameSize.width - window.extentLeft - window.extentRight),
                std::max(1.0, frameSize.height - window.extentTop - window.extentBottom)};
}

}  // namespace torvane::os
