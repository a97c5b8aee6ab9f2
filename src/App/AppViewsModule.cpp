// The entry of the views module the program loads (see `AppViewsLoader.cpp`). Everything else
// the module needs of the program it takes from the program itself.
#include "App/QuickAppViews.hpp"

extern "C" __attribute__((visibility("default"))) torvane::AppViews* torvane_app_views() {
    return &torvane::quickAppViews();
}
