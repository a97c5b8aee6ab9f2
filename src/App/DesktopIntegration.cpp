/*
 * Connects the program to a freedesktop desktop: builds its desktop entries, registers it as
 * handler of its own URL scheme, opens addresses and files through the desktop's tools, and asks
 * GNOME whether animations are off. The opening functions go through startTool, which does not
 * wait, so their true means that a tool was started, not that it succeeded. Only the animation
 * query waits for an answer, and for a limited time.
 */
#include "App/DesktopIntegration.hpp"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <fmt/format.h>

#include "Features/CommandAPI/CommandURL.hpp"
#include "Foundation/AtomicFile.hpp"
#include "OS/Linux/DetachedProcess.hpp"
#include "OS/Linux/ProgramAnswer.hpp"
#include "OS/XdgBaseDirectories.hpp"
#include "Settings/AppVariant.hpp"

namespace torvane {

namespace {

// Starts a desktop tool without waiting for it; false when it is not installed.
bool startTool(const QString& program, const QStringList& arguments) {
    std::vector<std::string> command{program.toStdString()};
    for (const auto& argument : arguments) command.push_back(argument.toStdString());
    return os::startDetachedProcess(os::DetachedProcessRequest{.arguments = std::move(command)}).has_value();
}

}  // namespace

std::string desktopEntryFileName(std::string_view bundleIdentifier) { return std::string(bundleIdentifier) + ".desktop"; }

os::DesktopEntry autostartDesktopEntry(std::string displayName, std::filesystem::path executable) {
    return os::DesktopEntry{
        .name = std::move(displayName),
        .comment = "Start Torvane when you log in",
        .executable = std::move(executable),
        .extraKeys = {{"X-GNOME-Autostart-enabled", "true"}},
    };
}

// The field code %U lets the launcher pass several URLs to one start. The MIME type is how a
// desktop entry claims a scheme: "demo" gives "x-scheme-handler/demo".
os::DesktopEntry urlHandlerDesktopEntry(std::string displayName, std::filesystem::path executable, const std::string& scheme) {
    return os::DesktopEntry{
        .name = std::move(displayName),
        .comment = "Switch to apps and windows from the keyboard",
        .executable = std::move(executable),
        .fieldCodes = {"%U"},
        .mimeTypes = {"x-scheme-handler/" + scheme},
        .extraKeys = {{"Categories", "Utility;"}, {"StartupNotify", "false"}},
    };
}

void installURLSchemeHandler(const os::ProcessInfo& processInfo, std::string_view bundleIdentifier,
                             const std::filesystem::path& executable, const Logger& appLogger) {
    const auto scheme = commandURLScheme(bundleIdentifier);
    if (!scheme) return;
    const auto folder = os::xdgDataHome(processInfo) / "applications";
    const std::string fileName = desktopEntryFileName(bundleIdentifier);
    const auto file = folder / fileName;
    bool changed = false;
    // Failing to write costs only the URL handling, so the exception ends here as a log line and
    // does not reach the caller.
    try {
        changed = os::writeDesktopEntryIfChanged(
            file, urlHandlerDesktopEntry(appVariantDisplayName(bundleIdentifier), executable, *scheme));
    } catch (const std::exception& error) {
        appLogger.error(fmt::format("The desktop entry \"{}\" that hands Torvane its URLs could not be written: {}",
                                    file.string(), error.what()));
        return;
    }
    // The tools below run only after a real change. On an ordinary start the user's current
    // default handler therefore stays as it is, even if it is another program.
    if (!changed) return;
    appLogger.notice(fmt::format("Installed the desktop entry \"{}\" for URLs of the scheme \"{}\".", file.string(), *scheme));
    startTool(QStringLiteral("update-desktop-database"), {QStringLiteral("-q"), QString::fromStdString(folder.string())});
    // xdg-mime expects the entry's file name, not its path. The message below covers only a failed
    // start of the tool, not an error it meets later.
    if (!startTool(QStringLiteral("xdg-mime"), {QStringLiteral("default"), QString::fromStdString(fileName),
                                                QString::fromStdString("x-scheme-handler/" + *scheme)})) {
        appLogger.info(fmt::format("xdg-mime is not installed, so the desktop finds the handler of \"{}\" URLs in its "
                                   "application database only.",
                                   *scheme));
    }
}

bool openInDefaultBrowser(std::string_view url) {
    const auto text = QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()));
    // The prefix must match exactly, in lower case. It keeps other schemes and file paths from
    // xdg-open, and text that passes cannot begin with a dash and be taken for an option.
    if (!text.startsWith(QStringLiteral("https://")) && !text.startsWith(QStringLiteral("http://"))) return false;
    return startTool(QStringLiteral("xdg-open"), {text});
}

bool openFolderInFileManager(const std::filesystem::path& folder) { return openWithDefaultApplication(folder); }

bool openWithDefaultApplication(const std::filesystem::path& file) {
    // A file URL: a name that starts with a dash cannot pass for an option.
    return startTool(QStringLiteral("xdg-open"), {QUrl::fromLocalFile(QString::fromStdString(file.string())).toString()});
}

// ShowItems takes a list of URIs and a startup ID, hence the last two arguments of the call. The
// reply is not followed up: what decides between the two ways is whether dbus-send could be
// started.
bool revealInFileManager(const std::filesystem::path& file) {
    const auto fileURL = QUrl::fromLocalFile(QString::fromStdString(file.string())).toString();
    // The freedesktop.org file manager interface selects the file; without it the folder opens.
    if (startTool(QStringLiteral("dbus-send"),
                  {QStringLiteral("--session"), QStringLiteral("--dest=org.freedesktop.FileManager1"), QStringLiteral("--type=method_call"),
                   QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                   QStringLiteral("array:string:") + fileURL, QStringLiteral("string:")})) {
        return true;
    }
    return openFolderInFileManager(file.parent_path());
}

}  // namespace torvane

namespace torvane {

// The query runs on the first call and its result is kept, so a changed setting takes effect at
// the next start of the program.
bool desktopReducesMotion() {
    // The first panel waits at most this long; an answer that is late counts as motion on.
    static const bool reduces = [] {
        const auto answer =
            os::programAnswer({"gsettings", "get", "org.gnome.desktop.interface", "enable-animations"}, std::chrono::milliseconds(300));
        // gsettings ends its output with a newline, which is trimmed before comparing. No answer,
        // or one other than "false", leaves motion on.
        return answer && QByteArray::fromStdString(*answer).trimmed() == "false";
    }();
    return reduces;
}

}  // namespace torvane
