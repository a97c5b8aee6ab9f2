#include "Settings/SettingsProfile.hpp"

#include "Settings/SettingsDecoding.hpp"

namespace torvane {

SettingsProfile SettingsProfile::decode(const SettingsValue& value) {
    SettingsProfile profile;
    profile.id = decodeRequired<std::string>(value, "id");
    profile.name = decodeRequired<std::string>(value, "name");
    profile.icon = decodeLenient(value, "icon", SettingsProfileIcon::spark);
    profile.settings = decodeRequired<ProfileSettings>(value, "settings");
    return profile;
}

nlohmann::ordered_json SettingsProfile::encoded() const {
    nlohmann::ordered_json object = encodedRecord(4);
    object["id"] = id;
    object["name"] = name;
    object["icon"] = std::string(rawValue(icon));
    object["settings"] = settings.encoded();
    return object;
}

}  // namespace torvane
