/*
 * Turns an owner into its three texts: the identity in lists, the text in logs and the kind name.
 * One table holds the fixed part for each kind, and the UUID, when the owner has one, is appended
 * to the first two; the kind name never carries it. Registrations are keyed by the log text, so no
 * two kinds may share one.
 */
#include "Platform/Hotkeys/ShortcutRegistrationOwner.hpp"

#include <string_view>

namespace torvane {
namespace {

// The views point at string literals, so a returned copy stays valid after the call.
struct OwnerTexts {
    std::string_view identifier;
    std::string_view logDescription;
    std::string_view kindName;
};

// For the UUID cases the identifier and log texts are prefixes of the UUID text.
OwnerTexts textsOf(ShortcutRegistrationOwner::Kind kind) {
    using Kind = ShortcutRegistrationOwner::Kind;
    // There is no default label, so a compiler can warn when a new kind has no row here.
    switch (kind) {
        case Kind::appBinding: return {"app-binding:", "", "appShortcut"};
        case Kind::destinationBinding: return {"destination-binding:", "destination:", "destinationShortcut"};
        case Kind::shortcutGroup: return {"shortcut-group:", "app-group:", "shortcutGroup"};
        case Kind::temporaryShortcut: return {"temporary-shortcut:", "transientAppShortcut:", "transientAppShortcut"};
        case Kind::cycleAppWindows: return {"cycle-app-windows", "cycleAppWindows", "cycleAppWindows"};
        case Kind::cycleWorkspaceWindows: return {"cycle-workspace-windows", "cycleWorkspaceWindows", "cycleWorkspaceWindows"};
        case Kind::windowHistoryBack: return {"window-history-back", "windowHistoryBack", "windowHistoryBack"};
        case Kind::windowHistoryForward: return {"window-history-forward", "windowHistoryForward", "windowHistoryForward"};
        case Kind::layoutCreator: return {"layout-creator", "layoutCreatorShortcut", "layoutCreatorShortcut"};
        case Kind::quickLayoutHold: return {"quick-layout-hold", "quickLayoutHold", "quickLayoutHold"};
        case Kind::tidyUp: return {"tidy-up", "quickLayoutTidyUp", "quickLayoutTidyUpShortcut"};
    }
    return {};
}

// Appends the UUID only when there is one: a destination binding logs as "destination:" followed
// by its UUID, while tidyUp has no id and stays "quickLayoutTidyUp".
std::string withPayload(std::string_view text, const std::optional<Uuid>& id) {
    std::string result(text);
    if (id) result += id->text();
    return result;
}

}  // namespace

std::string ShortcutRegistrationOwner::identifier() const { return withPayload(textsOf(kind_).identifier, id_); }

std::string ShortcutRegistrationOwner::logDescription() const { return withPayload(textsOf(kind_).logDescription, id_); }

std::string ShortcutRegistrationOwner::kindName() const { return std::string(textsOf(kind_).kindName); }

}  // namespace torvane
