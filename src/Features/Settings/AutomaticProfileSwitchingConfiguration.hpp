#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace torvane {

namespace os {
class UserDefaults;
}

// The display set-up that picks a profile on a portable machine.
enum class AutomaticProfileDisplaySetup {
    // At least one connected display is not built in.
    externalDisplay,
    // Every connected display is built in.
    builtInDisplayOnly,
};

// "externalDisplay", "builtInDisplayOnly".
std::string_view rawValue(AutomaticProfileDisplaySetup setup);
std::optional<AutomaticProfileDisplaySetup> automaticProfileDisplaySetup(std::string_view raw);

// Which profile to use for each display set-up, and whether to switch at all. Kept in the user
// defaults beside the active profile id, not in the settings file.
struct AutomaticProfileSwitchingConfiguration {
    static constexpr std::string_view userDefaultsKey = "automaticProfileSwitchingConfiguration";

    bool isEnabled = false;
    std::optional<std::string> externalDisplayProfileID{};
    std::optional<std::string> builtInDisplayOnlyProfileID{};

    const std::optional<std::string>& profileID(AutomaticProfileDisplaySetup setup) const {
        return setup == AutomaticProfileDisplaySetup::externalDisplay ? externalDisplayProfileID : builtInDisplayOnlyProfileID;
    }
    std::optional<std::string>& profileID(AutomaticProfileDisplaySetup setup) {
        return setup == AutomaticProfileDisplaySetup::externalDisplay ? externalDisplayProfileID : builtInDisplayOnlyProfileID;
    }

    // {"isEnabled": ..., and each id only when set}.
    nlohmann::json encoded() const;
    // Anything but an object with a Boolean "isEnabled" and ids that are texts (or null, read as
    // not set) gives the default; unknown keys are ignored. The object may also come as its JSON text.
    static AutomaticProfileSwitchingConfiguration decoded(const nlohmann::json& stored);
    // The stored configuration, or the default (which is not written back).
    static AutomaticProfileSwitchingConfiguration load(const os::UserDefaults& userDefaults);
    void save(os::UserDefaults& userDefaults) const;

    bool operator==(const AutomaticProfileSwitchingConfiguration&) const = default;
};

}  // namespace torvane
