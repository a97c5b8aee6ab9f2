#pragma once

#include "OS/BundleReader.hpp"
#include "OS/Simulated/DesktopDescription.hpp"

namespace torvane::os {

// The bundle an app description names: its identifier and its information dictionary (the names and
// version it gives, then its raw `info` values, which win).
BundleInfo bundleInfo(const AppDescription& app);

}  // namespace torvane::os
