/*
 * Decides from a window manager's announced hints and its name whether windows can be listed and
 * activated, and words the reason when they cannot. The hints found missing feed the first
 * message, while the refusal goes by name alone.
 */
#include "OS/X11/X11WindowManagerSupport.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace torvane::os {

std::vector<std::string> missingNeededWindowManagerHints(const xcb_ewmh_connection_t& ewmh,
                                                         std::span<const xcb_atom_t> supported) {
    const auto lists = [&](xcb_atom_t hint) { return std::ranges::find(supported, hint) != supported.end(); };
    std::vector<std::string> missing;
    // Either client list is enough; with neither, only this one name is reported, so the result
    // has at most two entries.
    if (!lists(ewmh._NET_CLIENT_LIST) && !lists(ewmh._NET_CLIENT_LIST_STACKING)) missing.emplace_back("_NET_CLIENT_LIST");
    if (!lists(ewmh._NET_ACTIVE_WINDOW)) missing.emplace_back("_NET_ACTIVE_WINDOW");
    return missing;
}

// Expects at least one missing hint: an empty list would leave a gap in the sentence.
std::string unsupportedWindowManagerReason(const std::string& name, const std::vector<std::string>& missing) {
    const std::string manager = name.empty() ? std::string("The window manager") : fmt::format("The window manager \"{}\"", name);
    return fmt::format("{} does not support {} (its _NET_SUPPORTED list lacks {}), which listing and bringing windows "
                       "forward need.",
                       manager, fmt::join(missing, " and "), missing.size() == 1 ? "it" : "them");
}

std::optional<std::string> refusedWindowManagerReason(const std::string& name) {
    // The match is exact and case-sensitive; any other name, even an empty one, is not refused.
    if (name != "Enlightenment") return std::nullopt;
    return fmt::format("The window manager \"{}\" ignores requests to activate a window (_NET_ACTIVE_WINDOW), so no "
                       "window could be brought forward.",
                       name);
}

}  // namespace torvane::os
