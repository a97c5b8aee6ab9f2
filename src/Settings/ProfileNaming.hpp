#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// Lower case by the Unicode simple case mapping, whatever the user's locale ("Ä" gives "ä").
std::string lowercasedProfileName(std::string_view name);

// The proposed name trimmed of white space and line breaks, or "Profile" when nothing is left;
// when another name equals it without regard to case, the first of "<name> 2", "<name> 3", ...
// that none does. `otherNames` are compared as given, untrimmed.
std::string uniqueProfileName(std::string_view proposedName, const std::vector<std::string>& otherNames);

}  // namespace torvane
