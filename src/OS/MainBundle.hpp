#pragma once

#include <string_view>

#include "OS/BundleReader.hpp"

namespace torvane::os {

// The key of the information dictionary that holds the public key software updates are signed
// with; software update exists only in a build whose bundle carries it.
inline constexpr std::string_view updatePublicKeyInfoKey = "TorvaneUpdatePublicKey";

// The program's own bundle information, fixed when it was built: the bundle identifier, the name
// "Torvane", the version ("CFBundleShortVersionString"), the build number ("CFBundleVersion") and,
// only when the build was given one, the update signing key.
BundleInfo mainBundleInfo();

}  // namespace torvane::os
