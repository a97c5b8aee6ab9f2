#pragma once

namespace torvane {

// Links the settings window's QML modules (built in statically) into whatever calls it, so an
// engine finds "Torvane.Settings" and "Torvane.Shared". Does nothing at run time.
void importSettingsViews();

}  // namespace torvane
