/*
 * Turns an app description into the bundle data a reader would get, leaving out the dictionary
 * keys for fields the description does not set.
 */
#include "OS/Simulated/SimulatedBundleInfo.hpp"

namespace torvane::os {

BundleInfo bundleInfo(const AppDescription& app) {
    BundleInfo info;
    info.bundleIdentifier = app.bundleIdentifier;
    auto& dictionary = info.infoDictionary;
    if (app.bundleIdentifier) dictionary[std::string(BundleInfoKey::identifier)] = *app.bundleIdentifier;
    if (app.displayName) dictionary[std::string(BundleInfoKey::displayName)] = *app.displayName;
    if (app.bundleName) dictionary[std::string(BundleInfoKey::name)] = *app.bundleName;
    if (app.version) dictionary[std::string(BundleInfoKey::shortVersion)] = *app.version;
    // Comes last so that a raw value replaces a field written above under the same key; an `info`
    // that is not an object adds nothing.
    if (app.info.is_object()) {
        for (const auto& [key, value] : app.info.items()) dictionary[key] = value;
    }
    return info;
}

}  // namespace torvane::os
