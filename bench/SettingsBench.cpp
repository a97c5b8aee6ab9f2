/*
 * Measures loading and saving one large settings document as JSON and as YAML, with the YAML
 * library's bare parse as the floor for the YAML load. The document is built in memory and, for
 * the loads, encoded before the timed loop, so only the decode or encode is timed. A second pair
 * of benchmarks runs the YAML load and the bare parse a fixed number of times for instruction
 * counting. The loads and the bare parse also report bytes per second.
 */
#include <string>

#include <benchmark/benchmark.h>
#include <yaml.h>
#include <fmt/format.h>

#include "OS/KeyboardLayout.hpp"
#include "OS/UsKeyboardLayout.hpp"
#include "Settings/SettingsDocument.hpp"
#include "Settings/SettingsDocumentCoder.hpp"

namespace torvane::settings_bench {
namespace {

// The number is padded with zeros to twelve digits, so 7 ends in 000000000007. An int has at most
// ten digits and fits for any number from zero up.
Uuid numberedUuid(int number) { return Uuid::parse(fmt::format("00000000-0000-4000-8000-{:012}", number)).value(); }

AppIdentity app(int number) {
    return AppIdentity{fmt::format("com.example.app{}", number), std::nullopt, fmt::format("App {}", number)};
}

// Five profiles, each with 500 app shortcuts, 20 groups of five apps and 10 folders.
SettingsDocument largeDocument() {
    const auto& keys = KeyBinding::temporaryShortcutKeyCandidates();
    SettingsDocument document = SettingsDocument::defaults();
    document.profiles.clear();
    // One counter runs through all five profiles, so no number is used twice. The first profile
    // takes 1 to 530 for its 500 shortcuts, 20 groups and 10 folders, and the second profile's own
    // id is number 531.
    int next = 1;
    for (int p = 0; p < 5; ++p) {
        SettingsProfile profile;
        profile.id = p == 0 ? "default" : numberedUuid(next++).text();
        profile.name = fmt::format("Profile {}", p + 1);
        for (int i = 0; i < 500; ++i) {
            // The keys wrap around when the candidates run out, so shortcuts share keys; odd ones
            // go to the second layer and even ones to the base layer.
            profile.settings.bindings.push_back(AppBinding{numberedUuid(next++), app(i), keys[static_cast<std::size_t>(i) % keys.size()],
                                                           i % 2 ? HyperShortcutLayer::second : HyperShortcutLayer::base, i % 7 == 0, i,
                                                           MinimizedWindowPolicy::ignoreWhenCycling});
        }
        for (int g = 0; g < 20; ++g) {
            AppShortcutGroup group;
            group.id = numberedUuid(next++);
            group.name = fmt::format("Group {}", g);
            // No wrapping here, unlike the shortcuts above: the candidate list must hold at least
            // 20 keys, and raising the group count raises that need.
            group.keyBinding = keys[static_cast<std::size_t>(g)];
            // Group 3 holds apps 15 to 19 and the last group ends at app 99, so within a profile
            // no app is in two groups and every member also has a shortcut of its own.
            for (int m = 0; m < 5; ++m) group.members.push_back(app(g * 5 + m));
            group.whenNoAppsAreOpen = AppShortcutGroupEmptyAction::open(group.members.front());
            group.displayOrder = g;
            profile.settings.shortcutGroups.push_back(group);
        }
        for (int d = 0; d < 10; ++d) {
            // The parentheses around 96 make a vector of 96 equal bytes; braces would make one of
            // two elements.
            profile.settings.destinationBindings.push_back(DestinationBinding{
                numberedUuid(next++), fmt::format("Folder {}", d), keys[static_cast<std::size_t>(d)], HyperShortcutLayer::base,
                FinderFolderReference{std::vector<std::uint8_t>(96, static_cast<std::uint8_t>(d)),
                                      FileURL::fromPath(fmt::format("/home/me/Folder {}", d), true)}});
        }
        document.profiles.push_back(std::move(profile));
    }
    // Runs once the last profile is in, so it covers the whole document, and the benchmarks work
    // on its outcome.
    document.normalize();
    return document;
}

void loadDocument(benchmark::State& state, SettingsFileFormat format) {
    const os::SelectedKeyboardLayoutProvider layouts(std::make_shared<os::UsKeyboardLayout>());
    const std::string bytes = encodeSettingsDocument(largeDocument(), format);
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeSettingsDocument(bytes, format, layouts));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void saveDocument(benchmark::State& state, SettingsFileFormat format) {
    const SettingsDocument document = largeDocument();
    for (auto _ : state) {
        benchmark::DoNotOptimize(encodeSettingsDocument(document, format));
    }
}

// Load and save of the same document side by side: every setter saves on the main thread, so a
// save should cost about what a load does.
void BM_SettingsLoadJson(benchmark::State& state) { loadDocument(state, SettingsFileFormat::json); }
void BM_SettingsSaveJson(benchmark::State& state) { saveDocument(state, SettingsFileFormat::json); }
void BM_SettingsLoadYaml(benchmark::State& state) { loadDocument(state, SettingsFileFormat::yaml); }
void BM_SettingsSaveYaml(benchmark::State& state) { saveDocument(state, SettingsFileFormat::yaml); }

// The YAML library's own parse of a file, every event read and dropped, nothing built.
bool parseWithTheYamlLibrary(const std::string& bytes) {
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    // The parser keeps a pointer into the bytes instead of copying them, so they must outlive it.
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    yaml_event_t event;
    bool parsed = true;
    for (bool done = false; !done;) {
        // A failed parse leaves no event to free, so the break may pass the event's delete; the
        // parser's own delete after the loop still runs.
        if (!yaml_parser_parse(&parser, &event)) {
            parsed = false;
            break;
        }
        // The type has to be read before the delete, which clears the event.
        done = event.type == YAML_STREAM_END_EVENT;
        yaml_event_delete(&event);
    }
    yaml_parser_delete(&parser);
    return parsed;
}

// Baseline for the YAML load: the library's own parse of the same file.
void BM_BaselineYamlLibraryParse(benchmark::State& state) {
    const std::string bytes = encodeSettingsDocument(largeDocument(), SettingsFileFormat::yaml);
    for (auto _ : state) {
        if (!parseWithTheYamlLibrary(bytes)) state.SkipWithError("The YAML library could not parse the settings.");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The YAML load and the library's parse by instructions, which a loaded machine leaves alone:
// each counted function makes 10 of them, for callgrind to collect alone
// (`bench/settings-instructions.sh`).
constexpr int countedRounds = 10;

// Kept out of line so that the function has a symbol of its own to collect by; inlined, its
// instructions would count towards the caller.
[[gnu::noinline]] bool countedYamlLoads(const std::string& bytes, const os::KeyboardLayoutProvider& layouts) {
    std::size_t profiles = 0;
    for (int round = 0; round < countedRounds; ++round) {
        // Adding up the profiles uses every decoded result, so no round can be dropped as dead
        // work.
        profiles += decodeSettingsDocument(bytes, SettingsFileFormat::yaml, layouts).profiles.size();
    }
    return profiles > 0;
}

[[gnu::noinline]] bool countedYamlLibraryParses(const std::string& bytes) {
    bool parsed = true;
    // The parse stands left of the && so that it runs in all ten rounds; the other way round, one
    // failure would skip the rest and lower the count.
    for (int round = 0; round < countedRounds; ++round) parsed = parseWithTheYamlLibrary(bytes) && parsed;
    return parsed;
}

void BM_CountedYaml(benchmark::State& state, bool libraryOnly) {
    const os::SelectedKeyboardLayoutProvider layouts(std::make_shared<os::UsKeyboardLayout>());
    const std::string bytes = encodeSettingsDocument(largeDocument(), SettingsFileFormat::yaml);
    for (auto _ : state) {
        if (!(libraryOnly ? countedYamlLibraryParses(bytes) : countedYamlLoads(bytes, layouts))) {
            state.SkipWithError("The settings did not load.");
        }
    }
}
// One iteration makes the run exactly ten loads, instead of ten times a number the library picks
// from the timing.
BENCHMARK_CAPTURE(BM_CountedYaml, load, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountedYaml, libraryParse, true)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SettingsLoadJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsSaveJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsLoadYaml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineYamlLibraryParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsSaveYaml)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvane::settings_bench
