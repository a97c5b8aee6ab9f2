#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace torvane {

// Where the command-line tool is and where its link goes. The tool is built with the program under
// its command name, in the folder "Helpers" beside the program's executable (or, failing that,
// beside the executable itself); the link is that name in "~/.local/bin".
struct CommandLineInstallLocations {
    std::string commandName;
    std::filesystem::path commandPath;
    std::filesystem::path installPath;

    bool operator==(const CommandLineInstallLocations&) const = default;

    static CommandLineInstallLocations forProgram(std::optional<std::string_view> bundleIdentifier,
                                                  const std::filesystem::path& mainExecutableFolder,
                                                  const std::filesystem::path& homeFolder);
};

// Something other than our link is at the link location.
struct CommandLineInstallConflict {
    enum class Kind {
        symlink,  // a link to somewhere else (perhaps nowhere); `destination` as stored in it
        file,     // not a link at all: a file or folder
    };
    Kind kind = Kind::file;
    std::string destination{};

    bool operator==(const CommandLineInstallConflict&) const = default;

    // The other link's destination, or "not a symbolic link".
    std::string detail() const;
};

struct CommandLineInstallState {
    enum class Kind {
        unavailable,   // the tool is missing or not executable
        notInstalled,  // nothing at the link location
        installed,     // a link there points to the tool
        conflict,
    };
    Kind kind = Kind::unavailable;
    std::optional<CommandLineInstallConflict> conflict{};  // set for `conflict` only

    bool operator==(const CommandLineInstallState&) const = default;
};

// How the settings section shows a state.
enum class CommandLineInstallTone { success, secondary, warning };

struct CommandLineInstallStatus {
    CommandLineInstallState state;
    std::string commandName;
    std::filesystem::path commandPath;  // standardized
    std::filesystem::path installPath;  // standardized

    bool operator==(const CommandLineInstallStatus&) const = default;

    // Read from the file system each time; never fails (errors become states). The link itself is
    // judged, never what it points to, so a dangling link is a conflict, not "nothing there".
    static CommandLineInstallStatus current(const CommandLineInstallLocations& locations);

    // "Installed", "Not Installed", "Unavailable", "Needs Attention".
    std::string title() const;
    std::string detail() const;
    std::string symbolName() const;
    CommandLineInstallTone tone() const;
    // "Repair <name>" for a conflict, else "Install <name>"; enabled when there is something to
    // install (nothing there, or a link that the repair may replace).
    std::string installButtonTitle() const;
    bool isInstallButtonEnabled() const;
};

class CommandLineInstallerError : public std::runtime_error {
public:
    enum class Kind { installLocationConflict, commandUnavailable };

    static CommandLineInstallerError installLocationConflict(const std::filesystem::path& path);
    static CommandLineInstallerError commandUnavailable();

    Kind kind() const noexcept { return kind_; }

private:
    CommandLineInstallerError(Kind kind, const std::string& description)
        : std::runtime_error(description), kind_(kind) {}

    Kind kind_;
};

// Installs the link, or repairs a link that points elsewhere (only the link is removed, never what
// it points to), creating "~/.local/bin" when needed; changes no permissions and no shell set-up.
// Returns the new status. Throws `CommandLineInstallerError`, or `std::filesystem::filesystem_error`
// with the system's own description; whatever was done before a failure stays done.
CommandLineInstallStatus installCommandLineTool(const CommandLineInstallLocations& locations);

// The message shown after a successful install.
std::string commandLineInstalledMessage(std::string_view commandName);

}  // namespace torvane
