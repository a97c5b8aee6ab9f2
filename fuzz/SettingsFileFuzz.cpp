// The settings file as the settings store finds it, in each of its four spellings ("settings.json",
// ".json5", ".yaml", ".yml"). Loading never writes. A file that does not load is kept: the first
// save sets it aside unchanged, beside a new file that loads. One that loads saves and reloads to
// the same document, and saving that again writes the same bytes.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "FuzzSupport.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/InMemoryUserDefaults.hpp"
#include "OS/KeyboardLayout.hpp"
#include "OS/UsKeyboardLayout.hpp"
#include "Settings/SettingsDocumentRepository.hpp"
#include "Settings/SettingsFile.hpp"
#include "Settings/SettingsStore.hpp"

namespace {

using torvane::SettingsStore;
using torvane::fuzz::require;

// Shared by every check in the process. The exact name lists below hold only if fresh() hands out
// an empty folder each time.
const torvane::fuzz::ScratchFolder scratch;

// What a start-up of the program gives the store; telemetry never leaves the process.
struct World {
    // Members are built in the order declared, and clock and telemetry take others from above
    // them, so executor, processInfo and workQueue must stay ahead of their users.
    torvane::os::SelectedKeyboardLayoutProvider keyboardLayouts{std::make_shared<torvane::os::UsKeyboardLayout>()};
    torvane::os::InMemoryUserDefaults userDefaults;
    torvane::os::FakeProcessInfo processInfo;
    torvane::ManualExecutor executor;
    torvane::ManualClock clock{executor};
    torvane::ManualWorkQueue workQueue;
    torvane::TelemetryRecorder telemetry{processInfo, workQueue, [](auto) { return nullptr; }};
    std::shared_ptr<torvane::MemoryLogStore> logs = std::make_shared<torvane::MemoryLogStore>();

    World() {
        // 2024-05-01T08:09:10Z names a set-aside file.
        clock.setWallNow(torvane::WallTime{std::chrono::seconds{1714550950}});
    }

    // Called again on the same file, this plays a restart: the new store shares the world's clock
    // and defaults but has to read its document from disk.
    std::unique_ptr<SettingsStore> open(const std::filesystem::path& file) {
        return std::make_unique<SettingsStore>(
            torvane::SettingsDocumentRepository(torvane::SettingsFile::at(file), keyboardLayouts), userDefaults,
            telemetry, torvane::Logger("App", logs, clock), clock);
    }
};

// Takes one of two paths, depending on whether the first load reports an error. Both end by
// opening a second store and comparing its document with the first one's.
void checkFormat(std::string_view text, torvane::SettingsFileFormat format) {
    const std::string name = torvane::fileName(format);
    const auto file = scratch.fresh() / name;
    torvane::fuzz::writeBytes(file, text);

    World world;
    auto store = world.open(file);
    require(torvane::fuzz::readBytes(file) == text && scratch.names() == std::vector<std::string>{name},
            "loading never writes");

    if (store->lastLoadError()) {
        // Validation and loading must agree on the same bytes; the other path checks the opposite
        // verdict.
        require(store->file().validateSettingsFile().status == torvane::SettingsFileValidation::Status::invalid,
                "a file that does not load is invalid");
        store->save();
        // The save must also clear the load error.
        require(!store->lastSaveError() && !store->lastLoadError(), "saving over an unreadable file succeeds");
        // The suffix is the time set in World's constructor, so the two must change together.
        const std::string setAside = name + ".unreadable-20240501T080910Z";
        require(scratch.names() == std::vector<std::string>{name, setAside}, "the unreadable file is set aside");
        require(store->file().setAsideSettingsFileURL() == scratch.path() / setAside, "the store says where it went");
        require(torvane::fuzz::readBytes(scratch.path() / setAside) == text, "the set-aside file is unchanged");
        auto reloaded = world.open(file);
        require(!reloaded->lastLoadError() && reloaded->document() == store->document(), "the new file loads");
        return;
    }

    require(store->file().validateSettingsFile().status == torvane::SettingsFileValidation::Status::valid,
            "a file that loads is valid");
    // A copy, so that the save below cannot change what it is compared with.
    const auto loaded = store->document();
    store->save();
    require(!store->lastSaveError(), "a loaded document saves");
    require(store->document() == loaded, "saving keeps the loaded document");
    require(scratch.names() == std::vector<std::string>{name}, "saving leaves nothing beside the file");
    // The baseline is the first save's output, not the input text, since saving may lay out the
    // same document differently from how the user wrote it.
    const std::string saved = torvane::fuzz::readBytes(file);

    auto reloaded = world.open(file);
    require(!reloaded->lastLoadError(), "a saved document loads");
    require(reloaded->document() == loaded, "a saved document reloads equal");
    // Catches output that differs between saves of equal documents, such as an unstable key order.
    reloaded->save();
    require(torvane::fuzz::readBytes(file) == saved, "saving a reloaded document writes the same bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = torvane::fuzz::textOf(data, size);
    // The same bytes may load in one format and fail in another, so a single input can reach both
    // paths. Each format gets its own folder and World.
    for (const auto format : torvane::allSettingsFileFormats) checkFormat(text, format);
    return 0;
}
