#pragma once

#include <filesystem>

#include "OS/Linux/DesktopEntry.hpp"
#include "OS/LoginItemService.hpp"

namespace torvane::os {

class ProcessInfo;

// The program's login item as an XDG autostart entry: a desktop entry in the user's autostart
// folder that the desktop session starts at login. Registering writes the entry (atomically),
// unregistering removes it. The status reads the file every time:
// - no entry (or no readable regular file): notRegistered;
// - the user switched it off in the session's settings ("Hidden" or "X-GNOME-Autostart-enabled"
//   false): requiresApproval;
// - the program it starts (an absolute path) is no longer there: notFound;
// - otherwise enabled.
class XdgAutostartLoginItemService final : public LoginItemService {
public:
    XdgAutostartLoginItemService(std::filesystem::path entryFile, DesktopEntry entry);

    // "autostart" inside the user's configuration folder.
    static std::filesystem::path autostartFolder(const ProcessInfo& processInfo);

    LoginItemStatus status() override;
    void registerItem() override;
    void unregisterItem() override;

    const std::filesystem::path& entryFile() const { return entryFile_; }

private:
    std::filesystem::path entryFile_;
    DesktopEntry entry_;
};

}  // namespace torvane::os
