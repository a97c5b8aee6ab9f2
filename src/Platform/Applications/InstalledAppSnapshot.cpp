/*
 * Derives the settings identity of an app, and its key, from the fields on each call, so changing
 * `usesBundleURLForIdentity` can change both.
 */
#include "Platform/Applications/InstalledAppSnapshot.hpp"

namespace torvane {

AppIdentity InstalledAppSnapshot::identity() const {
    return AppIdentity{
        .bundleIdentifier = bundleIdentifier,
        .bundleURL = usesBundleURLForIdentity ? bundleURL : std::nullopt,
        .fallbackName = localizedName,
    };
}

std::string InstalledAppSnapshot::id() const {
    return identity().identityKey();
}

}  // namespace torvane
