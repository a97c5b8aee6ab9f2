/*
 * Keeps a login item as a single desktop entry file and works out its state from that file, so
 * changes made by other programs show at the next query. Registering renders the stored entry to
 * text and then replaces the file; unregistering deletes it. Failures handled while changing the
 * file reach the caller as `LoginItemError`.
 */
#include "OS/Linux/XdgAutostartLoginItemService.hpp"

#include <unistd.h>

#include <fmt/format.h>

#include <system_error>

#include "Foundation/AtomicFile.hpp"
#include "OS/XdgBaseDirectories.hpp"

namespace torvane::os {

XdgAutostartLoginItemService::XdgAutostartLoginItemService(std::filesystem::path entryFile, DesktopEntry entry)
    : entryFile_(std::move(entryFile)), entry_(std::move(entry)) {}

std::filesystem::path XdgAutostartLoginItemService::autostartFolder(const ProcessInfo& processInfo) {
    return xdgConfigHome(processInfo) / "autostart";
}

LoginItemStatus XdgAutostartLoginItemService::status() {
    // No entry is the usual answer, asked at every start: found without the failed read's exception.
    std::error_code error;
    // `symlink_status` looks at the link itself, so a dangling link is not reported as missing
    // here but goes on to the read.
    if (std::filesystem::symlink_status(entryFile_, error).type() == std::filesystem::file_type::not_found) {
        return LoginItemStatus::notRegistered;
    }
    const auto keys = readDesktopEntryFile(entryFile_);
    if (!keys) return LoginItemStatus::notRegistered;
    // Checked before the program, so an entry that is switched off reports requiresApproval even
    // if its program is gone.
    if (desktopEntryKeyIsTrue(*keys, "Hidden") || desktopEntryKeyIsFalse(*keys, "X-GNOME-Autostart-enabled")) return LoginItemStatus::requiresApproval;
    const auto exec = keys->find("Exec");
    const auto program = exec == keys->end() ? std::nullopt : desktopEntryExecProgram(exec->second);
    if (!program) return LoginItemStatus::notFound;
    // Only an absolute path is checked on disk; a bare program name counts as enabled without a
    // search.
    if (program->starts_with('/') && ::access(program->c_str(), X_OK) != 0) return LoginItemStatus::notFound;
    return LoginItemStatus::enabled;
}

void XdgAutostartLoginItemService::registerItem() {
    std::string text;
    // The text is made before the file is touched, so an entry that cannot be expressed leaves an
    // existing file as it was.
    try {
        text = desktopEntryText(entry_);
    } catch (const DesktopEntryError& error) {
        throw LoginItemError(error.what());
    }
    try {
        writeFileAtomically(entryFile_, text);
    } catch (const FileWriteError& error) {
        const std::string reason = error.reason() ? error.reason().message() : std::string(error.what());
        throw LoginItemError(fmt::format("The autostart entry \"{}\" could not be written: {}.", entryFile_.string(), reason));
    }
}

void XdgAutostartLoginItemService::unregisterItem() {
    std::error_code error;
    const auto kind = std::filesystem::symlink_status(entryFile_, error).type();
    // An entry that is already absent counts as success, so unregistering twice is harmless.
    if (kind == std::filesystem::file_type::not_found) return;
    if (kind == std::filesystem::file_type::directory) {
        throw LoginItemError(fmt::format("The autostart entry \"{}\" is a folder, so it was left in place.", entryFile_.string()));
    }
    // A link is removed itself, never the file it points to.
    if (!std::filesystem::remove(entryFile_, error) && error) {
        throw LoginItemError(
            fmt::format("The autostart entry \"{}\" could not be removed: {}.", entryFile_.string(), error.message()));
    }
}

}  // namespace torvane::os
