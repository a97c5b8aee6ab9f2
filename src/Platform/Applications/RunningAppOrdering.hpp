#pragma once

#include <optional>
#include <string>
#include <vector>

#include "OS/Workspace.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"
#include "Settings/AppIdentity.hpp"

namespace torvane {

// Active apps first; then by name as the user's language orders names, ignoring case; apps that
// compare equal keep their order.
void sortRunningApps(std::vector<RunningAppSnapshot>& apps);

// Whether the identity names this running app: by standardized bundle path when the identity has
// a bundle URL, else by bundle identifier, else by exact name for an app without a bundle
// identifier.
bool identityNames(const AppIdentity& identity, const os::RunningApplication& application);
// The running app as an identity names it: its bundle identifier and standardized location, and
// its name (or "") as the fallback.
AppIdentity runningApplicationIdentity(const os::RunningApplication& application);

// The index of the best of several running apps that match one identity: the first, replaced by a
// later one that is active while the best is not, or that is as active and whose name comes first
// (an app without a name counts as named ""). Nothing for an empty list.
std::optional<std::size_t> bestMatchIndex(const std::vector<os::RunningApplication>& matches);

}  // namespace torvane
