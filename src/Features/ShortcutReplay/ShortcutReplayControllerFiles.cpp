// The replay controller's files: the folder, its listing and the example script.

#include <algorithm>
#include <system_error>

#include "Features/ShortcutReplay/ShortcutReplayController.hpp"
#include "Features/ShortcutReplay/ShortcutReplayText.hpp"
#include "Foundation/AtomicFile.hpp"
#include "Foundation/LocalizedComparison.hpp"
#include "Foundation/RegularFile.hpp"

namespace torvane {
namespace {

namespace fs = std::filesystem;

// Only the extension decides; the loader reads "tvreplay" as a script and the rest as JSON.
bool isReplayFileName(const fs::path& path) {
    // The extension is lowered before the two comparisons, which are with lower-case text. It
    // keeps its leading dot, so a name without an extension gives an empty string and is refused.
    const std::string extension = replayLowercased(path.extension().string());
    return extension == ".tvreplay" || extension == ".json";
}

// Compares file names alone, not whole paths. The sort is stable, so names that the localized
// comparison finds equal keep the order they came in.
void sortByFileName(std::vector<ShortcutReplayFile>& files) {
    std::ranges::stable_sort(files, [](const ShortcutReplayFile& left, const ShortcutReplayFile& right) {
        return localizedStandardCompare(left.url.filename().string(), right.url.filename().string()) < 0;
    });
}

// A filesystem error's own words, without the paths the library adds.
std::string describe(const std::error_code& code) { return code.message(); }

}  // namespace

// createExampleFile writes this text to disk unchanged and then reloads the folder, so it must
// stay a script that ShortcutReplayScenario::load accepts and that passes validation.
const std::string_view ShortcutReplayController::exampleScript =
    "name \"Quick Layout Demo\"\n"
    "description \"Starter script: switch with Hyper+A, keep Hyper held into Quick Layout, then place left.\"\n"
    "defaults press=120ms gap=140ms\n"
    "\n"
    "note \"Start recording, then play this from the menu bar or Shortcut Replay settings.\"\n"
    "wait 1s\n"
    "down hyper\n"
    "down a\n"
    "wait 120ms\n"
    "up a\n"
    "wait 700ms\n"
    "press left for 90ms\n"
    "wait 250ms\n"
    "up hyper\n"
    "release all";

// A folder that already exists is no error here. Failure leaves as a plain std::system_error, and
// the callers in this file catch it and show its code's message as the status.
void ShortcutReplayController::ensureFolderExists() const {
    std::error_code error;
    fs::create_directories(dependencies_.folderURL, error);
    if (error) throw std::system_error(error);
}

// A file that can't be read or parsed becomes an invalid record without a scenario instead of an
// exception, so one bad file does not end a reload. A file that parses but breaks a rule is
// invalid too, yet keeps its scenario.
ShortcutReplayFile ShortcutReplayController::loadFile(const fs::path& file) const {
    try {
        const std::string data = readFile(file, maximumFileSize);
        const std::string extension = file.extension().string();
        // extension() includes the dot, so ".json" is passed on as "json". The empty case is split
        // off because substr(1) on an empty view throws std::out_of_range.
        auto scenario =
            ShortcutReplayScenario::load(data, extension.empty() ? std::string_view{} : std::string_view(extension).substr(1));
        // Must come before the return below, which moves the scenario away.
        auto validation = ShortcutReplayFileValidation::of(scenario);
        return {file, std::move(scenario), std::move(validation)};
    } catch (const std::exception& error) {
        return {file, std::nullopt, ShortcutReplayFileValidation::invalid(error.what())};
    }
}

// Works in two passes: first the folder is walked and the paths collected, then the files are
// loaded. An error in creating or walking the folder empties the list and reports it, so a partial
// listing is not shown.
void ShortcutReplayController::reloadFiles() {
    std::vector<fs::path> paths;
    std::error_code error;
    try {
        ensureFolderExists();
    } catch (const std::system_error& failure) {
        error = failure.code();
    }
    if (!error) {
        // The error_code forms of the constructor and of increment keep a failing folder from
        // throwing. The error ends the loop and is handled once, below.
        for (fs::directory_iterator entry(dependencies_.folderURL, error), end; !error && entry != end;
             entry.increment(error)) {
            // Only regular files (or links to them): a pipe or a device named like a replay would
            // stop the program when read, and a folder cannot be one.
            std::error_code statusError;
            // The status error is kept apart from the walk's own, so an entry whose status can't
            // be had, such as a dangling link, is skipped while the walk goes on.
            if (!isReplayFileName(entry->path()) || !fs::is_regular_file(entry->status(statusError))) continue;
            paths.push_back(entry->path());
        }
    }
    if (error) {
        assign(files_, std::vector<ShortcutReplayFile>{});
        setStatus(replayText("Could not load replay files: %@", {describe(error)}));
        return;
    }
    std::vector<ShortcutReplayFile> files;
    files.reserve(paths.size());
    for (const auto& path : paths) files.push_back(loadFile(path));
    sortByFileName(files);
    const auto invalid = std::ranges::count_if(files, [](const auto& file) { return !file.validation.isValid(); });
    // Both counts are taken before the list is moved into files_. With five files, two of them
    // invalid, the status reads "Loaded 5 replay files. 2 need fixes."
    const auto count = static_cast<std::int64_t>(files.size());
    assign(files_, std::move(files));
    if (count == 0) {
        setStatus(replayText("No replay files found."));
    } else if (invalid == 0) {
        setStatus(replayText("Loaded %lld valid replay files.", {count}));
    } else {
        setStatus(replayText("Loaded %lld replay files. %lld need fixes.", {count, static_cast<std::int64_t>(invalid)}));
    }
}

// Edits a copy of the list and assigns it back as a whole, without reading the folder again.
void ShortcutReplayController::updateFile(const ShortcutReplayFile& file) {
    auto files = files_.value();
    // A listed file is replaced in place. The same path means the same file name, so the order
    // still holds and no sort is needed.
    if (const auto listed = std::ranges::find(files, file.url, &ShortcutReplayFile::url); listed != files.end()) {
        *listed = file;
    } else if (file.url.parent_path() == dependencies_.folderURL) {
        // Only the replay folder's own files are listed: a file played from elsewhere (a
        // regression case) must not become playable from the menu.
        files.push_back(file);
        sortByFileName(files);
    }
    assign(files_, std::move(files));
}

void ShortcutReplayController::openFolder() {
    try {
        ensureFolderExists();
    } catch (const std::system_error& failure) {
        setStatus(replayText("Could not open replay folder: %@", {describe(failure.code())}));
        return;
    }
    if (dependencies_.openFolder) dependencies_.openFolder(dependencies_.folderURL);
}

// Tries the plain name first, then "-2", "-3" and so on until one is free. symlink_status looks at
// the link itself, so a dangling link also counts as a taken name.
fs::path ShortcutReplayController::exampleFileURL() const {
    fs::path candidate = dependencies_.folderURL / "quick-layout-demo.tvreplay";
    std::error_code error;
    for (int number = 2; fs::exists(fs::symlink_status(candidate, error)); ++number) {
        candidate = dependencies_.folderURL / ("quick-layout-demo-" + std::to_string(number) + ".tvreplay");
    }
    return candidate;
}

void ShortcutReplayController::createExampleFile(bool reveal) {
    fs::path file;
    try {
        ensureFolderExists();
        file = exampleFileURL();
        writeFileAtomically(file, exampleScript);
    } catch (const std::system_error& failure) {
        // The system_error handler comes first because that type derives from std::exception. It
        // shows the code's message rather than what(), which can carry more text.
        setStatus(replayText("Could not create example replay: %@", {describe(failure.code())}));
        return;
    } catch (const std::exception& failure) {
        setStatus(replayText("Could not create example replay: %@", {failure.what()}));
        return;
    }
    reloadFiles();
    // Set after reloadFiles, which puts its own count in the status and would otherwise overwrite
    // this message.
    setStatus(replayText("Created %@. Edit it, reload, then play it.", {file.filename().string()}));
    if (reveal && dependencies_.revealFile) dependencies_.revealFile(file);
}

}  // namespace torvane
