/*
 * Works out whether a command-line tool is reachable through a symbolic link in the user's own bin
 * folder, and creates or repairs that link. `forProgram` builds the paths, `current` turns them
 * into a status by looking at the disk, and the text, symbol, tone and button methods are pure
 * readings of that status. `installCommandLineTool` takes a new status first, acts on its kind,
 * then takes another to return. No state is kept between calls, so a status describes the disk
 * only as it was when read.
 */
#include "Features/CommandAPI/CommandLineInstallStatus.hpp"

#include <unistd.h>

#include <system_error>

#include "Features/CommandAPI/CommandLineToolName.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {
namespace fs = std::filesystem;

namespace {

// The error-code overload makes a missing or unreadable path answer false instead of throwing. The
// regular-file test comes first because a folder can also pass the `X_OK` check.
bool isExecutableFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// Expects both paths absolute and lexically normal, as `current` prepares them, since the
// comparison at the end is made on path text alone.
CommandLineInstallState linkState(const fs::path& commandPath, const fs::path& installPath) {
    std::error_code error;
    const auto status = fs::symlink_status(installPath, error);
    // A lookup error counts as nothing there, so the state offers an install, and a real obstacle
    // such as a denied folder then surfaces as an exception from the install itself.
    if (error || !fs::exists(status)) return {CommandLineInstallState::Kind::notInstalled};
    if (!fs::is_symlink(status)) {
        return {CommandLineInstallState::Kind::conflict, CommandLineInstallConflict{CommandLineInstallConflict::Kind::file}};
    }
    // Reads one level only: a link to another link yields that second link's path, not the final
    // file.
    const fs::path destination = fs::read_symlink(installPath, error);
    if (error) {
        return {CommandLineInstallState::Kind::conflict, CommandLineInstallConflict{CommandLineInstallConflict::Kind::file}};
    }
    // A relative destination is relative to the folder holding the link, not to the working
    // directory. With the link at /home/u/.local/bin/tool and "../../apps/tool" stored in it, the
    // joined path normalizes to /home/u/apps/tool.
    const fs::path resolved =
        (destination.is_absolute() ? destination : installPath.parent_path() / destination).lexically_normal();
    // Since no links are resolved here, a destination that reaches the same tool by another route,
    // such as through a linked folder, is reported as a conflict.
    if (resolved == commandPath) return {CommandLineInstallState::Kind::installed};
    // Keeps the destination as stored, not the resolved path, so the user sees what the link
    // really contains.
    return {CommandLineInstallState::Kind::conflict,
            CommandLineInstallConflict{CommandLineInstallConflict::Kind::symlink, destination.string()}};
}

}  // namespace

CommandLineInstallLocations CommandLineInstallLocations::forProgram(std::optional<std::string_view> bundleIdentifier,
                                                                     const fs::path& mainExecutableFolder,
                                                                     const fs::path& homeFolder) {
    std::string name = commandLineToolName(bundleIdentifier);
    fs::path command = mainExecutableFolder / "Helpers" / name;
    std::error_code error;
    // The fallback path is not tested here; if the tool is in neither place, `current` reports it
    // as unavailable.
    if (!fs::exists(command, error)) command = mainExecutableFolder / name;
    fs::path install = homeFolder / ".local" / "bin" / name;
    // The name is moved only now, after both paths have been built from it.
    return {std::move(name), std::move(command), std::move(install)};
}

std::string CommandLineInstallConflict::detail() const {
    return kind == Kind::file ? localized("not a symbolic link") : destination;
}

CommandLineInstallStatus CommandLineInstallStatus::current(const CommandLineInstallLocations& locations) {
    CommandLineInstallStatus status{{}, locations.commandName, fs::absolute(locations.commandPath).lexically_normal(),
                                    fs::absolute(locations.installPath).lexically_normal()};
    // The tool is checked before the link, so a missing tool gives `unavailable` whatever is at
    // the link location, and no link is ever judged against a tool that cannot run.
    if (!isExecutableFile(status.commandPath)) {
        status.state = {CommandLineInstallState::Kind::unavailable};
    } else {
        status.state = linkState(status.commandPath, status.installPath);
    }
    return status;
}

std::string CommandLineInstallStatus::title() const {
    switch (state.kind) {
    case CommandLineInstallState::Kind::installed: return localized("Installed");
    case CommandLineInstallState::Kind::notInstalled: return localized("Not Installed");
    case CommandLineInstallState::Kind::unavailable: return localized("Unavailable");
    case CommandLineInstallState::Kind::conflict: return localized("Needs Attention");
    }
    return {};
}

std::string CommandLineInstallStatus::detail() const {
    const std::string link = installPath.string();
    switch (state.kind) {
    case CommandLineInstallState::Kind::installed:
        return localizedFormat("The %@ command is installed at %@.", {commandName, link});
    case CommandLineInstallState::Kind::notInstalled: return localizedFormat("Install a user command at %@.", {link});
    case CommandLineInstallState::Kind::unavailable:
        return localizedFormat("The %@ command is not embedded in this app build.", {commandName});
    case CommandLineInstallState::Kind::conflict:
        return localizedFormat("A different command already exists at %@: %@",
                               {link, state.conflict ? state.conflict->detail() : std::string()});
    }
    return {};
}

std::string CommandLineInstallStatus::symbolName() const {
    switch (state.kind) {
    case CommandLineInstallState::Kind::installed: return "checkmark.circle.fill";
    case CommandLineInstallState::Kind::notInstalled: return "terminal";
    case CommandLineInstallState::Kind::unavailable:
    case CommandLineInstallState::Kind::conflict: return "exclamationmark.triangle.fill";
    }
    return {};
}

CommandLineInstallTone CommandLineInstallStatus::tone() const {
    switch (state.kind) {
    case CommandLineInstallState::Kind::installed: return CommandLineInstallTone::success;
    case CommandLineInstallState::Kind::notInstalled: return CommandLineInstallTone::secondary;
    case CommandLineInstallState::Kind::unavailable:
    case CommandLineInstallState::Kind::conflict: return CommandLineInstallTone::warning;
    }
    return CommandLineInstallTone::secondary;
}

std::string CommandLineInstallStatus::installButtonTitle() const {
    return localizedFormat(state.kind == CommandLineInstallState::Kind::conflict ? "Repair %@" : "Install %@",
                           {commandName});
}

bool CommandLineInstallStatus::isInstallButtonEnabled() const {
    // `installed` and `unavailable` carry no conflict and so disable the button. A conflict with a
    // plain file disables it too, although its title still reads "Repair", because the install
    // refuses to replace anything but a link.
    return state.kind == CommandLineInstallState::Kind::notInstalled ||
           (state.conflict && state.conflict->kind == CommandLineInstallConflict::Kind::symlink);
}

CommandLineInstallerError CommandLineInstallerError::installLocationConflict(const fs::path& path) {
    return {Kind::installLocationConflict, localizedFormat("A different file already exists at %@.", {path.string()})};
}

CommandLineInstallerError CommandLineInstallerError::commandUnavailable() {
    return {Kind::commandUnavailable, localized("The torvane command is not embedded in this app build.")};
}

CommandLineInstallStatus installCommandLineTool(const CommandLineInstallLocations& locations) {
    // Reads the disk again rather than accepting a status from the caller, which may be out of
    // date by the time the button is pressed.
    const auto status = CommandLineInstallStatus::current(locations);
    switch (status.state.kind) {
    case CommandLineInstallState::Kind::unavailable: throw CommandLineInstallerError::commandUnavailable();
    case CommandLineInstallState::Kind::installed: return status;
    case CommandLineInstallState::Kind::conflict:
        // Dereferencing is valid because `linkState` fills in the conflict wherever it returns
        // that kind.
        if (status.state.conflict->kind == CommandLineInstallConflict::Kind::file) {
            throw CommandLineInstallerError::installLocationConflict(status.installPath);
        }
        fs::remove(status.installPath);  // the link only; a link is never followed by remove
        break;
    case CommandLineInstallState::Kind::notInstalled: break;
    }
    // Does nothing when the folder already exists, so a repair passes through here as well as a
    // first install.
    fs::create_directories(status.installPath.parent_path());
    // The target is the absolute path from the status, so the link does not depend on the working
    // directory or on its own folder.
    fs::create_symlink(status.commandPath, status.installPath);
    return CommandLineInstallStatus::current(locations);
}

std::string commandLineInstalledMessage(std::string_view commandName) {
    return localizedFormat("Installed %@. Restart Terminal or make sure ~/.local/bin is on PATH.", {commandName});
}

}  // namespace torvane
