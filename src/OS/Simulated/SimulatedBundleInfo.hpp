#pragma once

#include "OS/BundleReader.hpp"
#include "OS/Simulated/DesktopDescription.hpp"

namespace torvane::os {

// The bundle an app spec describes: its identifier and its information dictionary (the names and
// version of the spec, then its raw `info` values, which win).
BundleInfo bundleInfo(const AppSpec& app);

}  // namespace torvane::os
