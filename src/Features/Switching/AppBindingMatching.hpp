#pragma once

#include <optional>
#include <vector>

#include "Features/Switching/AppSwitchRequest.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"
#include "Settings/AppBinding.hpp"
#include "Settings/AppIdentity.hpp"

namespace torvane {

// The first binding of `bindings` (in the order given) that names the app: by the identity's text
// key; else, for an identity without a bundle identifier, one without a bundle identifier with the
// same location and name; else one with the same location and bundle identifier.
std::optional<AppBinding> bindingMatching(const AppIdentity& identity, const std::vector<AppBinding>& bindings);

// The request for an app found without a binding in hand: the app's binding among `bindings` (taken
// in ascending display order) gives the identity, id and policy; without one the identity stays,
// with no id and `ignoreWhenCycling`.
AppSwitchRequest appSwitchRequest(const AppIdentity& identity, const std::vector<AppBinding>& bindings,
                                  AppSwitchSource source);

// The first of the running apps that the identity names; none when none does.
const RunningAppSnapshot* runningAppMatching(const std::vector<RunningAppSnapshot>& apps, const AppIdentity& identity);

}  // namespace torvane
