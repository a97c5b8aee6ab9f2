// The views for programs that link them in (the tests, the panel gallery).
#include "App/QuickAppViews.hpp"

namespace torvane {

AppViews& loadAppViews() { return quickAppViews(); }

}  // namespace torvane
