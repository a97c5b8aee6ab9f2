/*
 * Derives a text id and a settings identity from the stored fields alone; with neither location
 * nor bundle identifier, process 42 gets "pid-42".
 */
#include "Platform/Applications/RunningAppSnapshot.hpp"

namespace torvane {

std::string RunningAppSnapshot::id() const {
    if (bundleURL) {
        return bundleURL->standardized().path().string();
    }
    if (bundleIdentifier) {
        return *bundleIdentifier;
    }
    return "pid-" + std::to_string(processIdentifier);
}

AppIdentity RunningAppSnapshot::identity() const {
    return AppIdentity{.bundleIdentifier = bundleIdentifier, .bundleURL = bundleURL, .fallbackName = localizedName};
}

}  // namespace torvane
