/*
 * Turns an app's identity into a key, a match test and a settings record. The key and the match
 * both go by the first field present, in the order location, bundle identifier, name. Locations
 * are compared as standardized paths, so "/a/./b" and "/a/b/" agree.
 */
#include "Settings/AppIdentity.hpp"

#include "Settings/SettingsDecoding.hpp"

namespace torvane {
namespace {

std::string standardizedPath(const FileURL& url) { return url.standardized().path().string(); }

}  // namespace

std::string AppIdentity::identityKey() const {
    if (bundleURL) return "url:" + standardizedPath(*bundleURL);
    if (bundleIdentifier) return "bundle:" + *bundleIdentifier;
    return "name:" + fallbackName;
}

bool AppIdentity::matches(const AppIdentity& other) const {
    // The location decides alone: an `other` without one does not match, even when the bundle
    // identifiers are equal.
    if (bundleURL) return other.bundleURL && standardizedPath(*bundleURL) == standardizedPath(*other.bundleURL);
    if (bundleIdentifier) return other.bundleIdentifier && *other.bundleIdentifier == *bundleIdentifier;
    // Equal names are not enough when `other` has a bundle identifier.
    return !other.bundleIdentifier && other.fallbackName == fallbackName;
}

AppIdentity AppIdentity::decode(const SettingsValue& value) {
    AppIdentity identity;
    identity.bundleIdentifier = decodeOptional<std::string>(value, "bundleIdentifier");
    identity.bundleURL = decodeOptional<FileURL>(value, "bundleURL");
    identity.fallbackName = decodeRequired<std::string>(value, "fallbackName");
    return identity;
}

nlohmann::ordered_json AppIdentity::encoded() const {
    nlohmann::ordered_json object = encodedRecord(3);
    if (bundleIdentifier) object["bundleIdentifier"] = *bundleIdentifier;
    if (bundleURL) object["bundleURL"] = bundleURL->encoded();
    object["fallbackName"] = fallbackName;
    return object;
}

}  // namespace torvane
