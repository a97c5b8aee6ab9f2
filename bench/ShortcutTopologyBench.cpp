/*
 * Times four operations on shortcut settings: building the topology, finding the conflicts, making
 * the conflict IDs and asking whether a shortcut is reserved. Each benchmark takes its input from
 * the same generated profile and prepares it before its timed loop, so the cost of generating it
 * stays out of the figures. The profile depends on fixed arithmetic alone, with no randomness,
 * which keeps runs comparable.
 */
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "Settings/AppSettings.hpp"
#include "Settings/ShortcutConflicts.hpp"
#include "Settings/ShortcutTopology.hpp"

namespace torvane::shortcut_topology_bench {
namespace {

// Pads the number with zeros to fill the last group of twelve digits, so 7 ends in 000000000007.
// Pass no negative number: the minus sign would land among the digits.
Uuid numberedUuid(int number) { return Uuid::parse(fmt::format("00000000-0000-4000-8000-{:012}", number)).value(); }

AppIdentity app(int number) {
    return AppIdentity{fmt::format("com.example.app{}", number), std::nullopt, fmt::format("App {}", number)};
}

// 300 app shortcuts, 30 groups and 30 folders spread over the 44 keys of both layers, so most
// keys clash; the second layer is off and the layout keys with Vim navigation are reserved.
AppSettings largeProfile() {
    const auto keys = KeyBinding::temporaryShortcutKeyCandidates();
    // Wraps around the candidate list: with 44 keys, index 44 gives the first key again. The list
    // must not be empty, since the remainder divides by its size.
    const auto key = [&](int index) { return keys[static_cast<std::size_t>(index) % keys.size()]; };
    AppSettings settings;
    settings.usesVimNavigationKeys = true;
    settings.layoutActionKey = LayoutActionKeySelection::custom(key(7));
    // Runs on through the three loops so that no ID repeats: apps take 1 to 300, groups 301 to
    // 330, folders 331 to 360.
    int next = 1;
    for (int i = 0; i < 300; ++i) {
        // Every third app, from app 0, goes to the second layer, which makes 100 of the 300.
        // Multiplying by 7919 modulo 301 scatters the order without repeats: apps 0 to 4 get 0,
        // 93, 186, 279 and 71.
        settings.bindings.push_back(AppBinding{numberedUuid(next++), app(i), key(i), i % 3 ? HyperShortcutLayer::base : HyperShortcutLayer::second,
                                               i % 5 == 0, (i * 7919) % 301, MinimizedWindowPolicy::ignoreWhenCycling});
    }
    for (int g = 0; g < 30; ++g) {
        AppShortcutGroup group;
        group.id = numberedUuid(next++);
        group.name = fmt::format("Group {}", g);
        group.keyBinding = key(g * 3);
        // Falls from 30 to 1 while the groups are appended, so list order and display order are
        // opposite.
        group.displayOrder = 30 - g;
        // Group 0 takes apps 0 to 3 and group 29 takes 116 to 119, so each member also has a
        // binding of its own from the first loop.
        for (int m = 0; m < 4; ++m) group.members.push_back(app(g * 4 + m));
        settings.shortcutGroups.push_back(std::move(group));
    }
    for (int d = 0; d < 30; ++d) {
        settings.destinationBindings.push_back(DestinationBinding{
            numberedUuid(next++), std::nullopt, key(d * 5), HyperShortcutLayer::base,
            FinderFolderReference{std::vector<std::uint8_t>(64, static_cast<std::uint8_t>(d)),
                                  FileURL::fromPath(fmt::format("/home/me/Folder {}", d), true)}});
    }
    // Keys 1 and 2 are already held by apps 1 and 2, so these two shortcuts overlap app bindings
    // on purpose-built ground.
    settings.cycleAppWindowsShortcut = key(1);
    settings.windowHistoryBackShortcut = key(2);
    return settings;
}

void BM_ShortcutTopology(benchmark::State& state) {
    const AppSettings settings = largeProfile();
    for (auto _ : state) benchmark::DoNotOptimize(ShortcutTopology::build(settings));
}
BENCHMARK(BM_ShortcutTopology);

void BM_ShortcutConflicts(benchmark::State& state) {
    const AppSettings settings = largeProfile();
    for (auto _ : state) benchmark::DoNotOptimize(shortcutConflicts(settings));
}
BENCHMARK(BM_ShortcutConflicts);

void BM_ShortcutConflictIDs(benchmark::State& state) {
    const auto conflicts = shortcutConflicts(largeProfile());
    for (auto _ : state) {
        // One iteration walks the whole conflict list, so the reported time is for all the IDs
        // together, not for one.
        for (const auto& conflict : conflicts) benchmark::DoNotOptimize(conflict.id());
    }
}
BENCHMARK(BM_ShortcutConflictIDs);

void BM_IsReservedShortcut(benchmark::State& state) {
    const AppSettings settings = largeProfile();
    for (auto _ : state) benchmark::DoNotOptimize(isReservedShortcut(settings, 49, HyperShortcutLayer::second));
}
BENCHMARK(BM_IsReservedShortcut);

}  // namespace
}  // namespace torvane::shortcut_topology_bench
