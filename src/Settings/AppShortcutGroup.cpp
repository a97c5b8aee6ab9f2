/*
 * Codes shortcut groups and the action they take when no member app is open, and supplies a
 * group's visible name. The action is a nested record whose single key tells the case, so its
 * decoder checks the keys before it reads a payload. Decoding a group depends on order, because a
 * group without a stored action derives one from its members.
 */
#include "Settings/AppShortcutGroup.hpp"

#include "Foundation/Localization.hpp"
#include "Foundation/Text.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {

AppShortcutGroupEmptyAction AppShortcutGroupEmptyAction::decode(const SettingsValue& value) {
    const bool hasOpen = value.containsKey("open");
    const bool hasDoNothing = value.containsKey("doNothing");
    // Equal flags mean both keys or neither, and both are refused.
    if (hasOpen == hasDoNothing) {
        value.fail(SettingsDecodingError::Kind::typeMismatch, "Invalid number of keys found, expected one.");
    }
    if (hasOpen) return open(decodeRequired<AppIdentity>(value.requiredMember("open"), "_0"));
    // The nested record must be one, but nothing in it is read.
    value.requiredMember("doNothing").requireObject();
    return doNothing();
}

nlohmann::ordered_json AppShortcutGroupEmptyAction::encoded() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    if (app_) {
        // A braced list holding one pair that starts with a string becomes an object, here {"_0":
        // <app>}, not an array.
        object["open"] = nlohmann::ordered_json{{"_0", app_->encoded()}};
    } else {
        object["doNothing"] = nlohmann::ordered_json::object();
    }
    return object;
}

std::string AppShortcutGroup::displayName() const {
    if (trimmedNonEmpty(name)) return name;
    return localized("Shortcut Group");
}

AppShortcutGroup AppShortcutGroup::decode(const SettingsValue& value) {
    AppShortcutGroup group;
    group.id = decodeRequired<Uuid>(value, "id");
    group.name = decodeRequired<std::string>(value, "name");
    group.keyBinding = decodeOptional<KeyBinding>(value, "keyBinding");
    group.shortcutLayer = decodeOr(value, "shortcutLayer", HyperShortcutLayer::base);
    group.cycleMode = decodeOr(value, "cycleMode", AppShortcutGroupCycleMode::runningApps);
    group.members = decodeRequired<std::vector<AppIdentity>>(value, "members");
    group.displayOrder = decodeRequired<std::int64_t>(value, "displayOrder");
    // The members must be decoded by now, since the fallback reads them: with members A and B it
    // opens A, and with none it does nothing. Testing for an empty list first also keeps `front`
    // from being called on one.
    if (auto action = decodeOptional<AppShortcutGroupEmptyAction>(value, "whenNoAppsAreOpen")) {
        group.whenNoAppsAreOpen = std::move(*action);
    } else {
        group.whenNoAppsAreOpen = group.members.empty() ? AppShortcutGroupEmptyAction::doNothing()
                                                        : AppShortcutGroupEmptyAction::open(group.members.front());
    }
    return group;
}

nlohmann::ordered_json AppShortcutGroup::encoded() const {
    // Eight keys at most; only the key binding can be missing.
    nlohmann::ordered_json object = encodedRecord(8);
    object["id"] = id.text();
    object["name"] = name;
    if (keyBinding) object["keyBinding"] = keyBinding->encoded();
    object["shortcutLayer"] = std::string(rawValue(shortcutLayer));
    object["cycleMode"] = std::string(rawValue(cycleMode));
    // Written even when it was derived while decoding, so after a save and reload the action stays
    // fixed, whatever happens to the order of the members.
    object["whenNoAppsAreOpen"] = whenNoAppsAreOpen.encoded();
    object["members"] = encodeSettingsValue(members);
    object["displayOrder"] = displayOrder;
    return object;
}

}  // namespace torvane
