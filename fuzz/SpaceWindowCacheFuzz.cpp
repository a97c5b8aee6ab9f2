// The Space window cache file as the program finds it beside the settings. Loading it never
// writes it (nor queues a write); what loads is saved and reloads equal, to the whole second the
// file keeps (an entry that the lost fraction takes past its lifetime is dropped, as it would
// have been a moment later).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "FuzzSupport.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "Platform/Accessibility/SpaceWindowCacheStore.hpp"

namespace {

using torvane::SpaceWindowCacheEntry;
using torvane::SpaceWindowCacheStore;
using torvane::fuzz::require;

const torvane::fuzz::ScratchFolder scratch;

struct World {
    torvane::ManualExecutor executor;
    torvane::ManualClock clock{executor};
    torvane::os::FakeProcessInfo processInfo;
    torvane::ManualWorkQueue queue;
    std::shared_ptr<torvane::MemoryLogStore> logs = std::make_shared<torvane::MemoryLogStore>();

    World() {
        // 2024-01-01T12:00:00Z, in the boot session the tests' files name.
        clock.setWallNow(torvane::WallTime{std::chrono::seconds{1704110400}});
        processInfo.setBootSessionIdentifier("00000000-0000-0000-0000-000000000001");
    }

    std::unique_ptr<SpaceWindowCacheStore> open(const std::filesystem::path& file) {
        return std::make_unique<SpaceWindowCacheStore>(file, queue, [this] { queue.runAll(); }, clock, processInfo,
                                                       torvane::Logger("SpaceDiagnostics", logs, clock));
    }
};

// The entries as the file keeps them, less those that are then past their lifetime.
std::vector<SpaceWindowCacheEntry> asKept(std::vector<SpaceWindowCacheEntry> entries, torvane::WallTime now) {
    std::vector<SpaceWindowCacheEntry> kept;
    for (auto& entry : entries) {
        entry.lastSeenAt = std::chrono::floor<std::chrono::seconds>(entry.lastSeenAt);
        const double age = std::chrono::duration<double>(now - entry.lastSeenAt).count();
        if (age <= SpaceWindowCacheStore::entryLifetimeSeconds) kept.push_back(std::move(entry));
    }
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = torvane::fuzz::textOf(data, size);
    const auto file = SpaceWindowCacheStore::defaultFileURL(scratch.fresh() / "settings.json");
    torvane::fuzz::writeBytes(file, text);

    World world;
    auto store = world.open(file);
    require(world.queue.pendingCount() == 0, "loading queues no write");
    store->flush();
    require(torvane::fuzz::readBytes(file) == text && scratch.names().size() == 1, "loading never rewrites the file");
    const auto loaded = store->entries();

    store->save();
    store->flush();
    auto reloaded = world.open(file);
    require(world.queue.pendingCount() == 0, "reloading queues no write");
    require(reloaded->entries() == asKept(loaded, world.clock.wallNow()), "saved entries reload equal");
    return 0;
}
