#pragma once

#include "App/AppViews.hpp"

namespace torvane {

// The views over Qt Quick, in whatever links or loads them.
AppViews& quickAppViews();

}  // namespace torvane
