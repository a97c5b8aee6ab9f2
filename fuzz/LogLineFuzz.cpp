// The log file as the diagnostics export reads it back. Whatever it holds (lines cut short by a
// crash, lines another program wrote), reading never fails on it; every entry read is written as
// one line that reads back equal; and a line appended after it reads back as the last entry with
// every earlier one unchanged.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.hpp"
#include "OS/Linux/FileLogStore.hpp"

namespace {

using torvane::LogEntry;
using torvane::fuzz::require;
using torvane::os::FileLogStore;

const torvane::fuzz::ScratchFolder scratch;

std::vector<LogEntry> entriesOfLines(std::string_view text) {
    std::vector<LogEntry> entries;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (auto entry = FileLogStore::decodedLine(text.substr(0, end))) entries.push_back(std::move(*entry));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = torvane::fuzz::textOf(data, size);
    const auto& folder = scratch.fresh();
    // Large enough that appending never rotates: rotation has tests of its own.
    torvane::os::FileLogStoreOptions options;
    options.rotationSize = 64 * 1024 * 1024;
    FileLogStore store(folder, options);
    torvane::fuzz::writeBytes(store.currentFile(), text);

    const auto earliest = torvane::WallTime::min();
    const auto entries = store.entries(earliest);
    require(entries == entriesOfLines(text), "the store reads exactly the lines that decode");
    for (const auto& entry : entries) {
        const std::string line = FileLogStore::encodedLine(entry);
        require(line.ends_with('\n') && line.find('\n') == line.size() - 1, "an entry is written as one line");
        require(FileLogStore::decodedLine(line) == entry, "a written entry reads back equal");
    }

    const LogEntry appended{torvane::WallTime{std::chrono::seconds{1704067200}}, torvane::LogLevel::info,
                            std::string(torvane::loggingSubsystem), "Fuzz", "appended\tline\n"};
    store.append(appended);
    auto expected = entries;
    expected.push_back(appended);
    require(store.entries(earliest) == expected, "an appended line follows every earlier entry unchanged");

    std::vector<LogEntry> fuzzCategory;
    for (const auto& entry : expected) {
        if (entry.category == "Fuzz" && entry.time >= appended.time) fuzzCategory.push_back(entry);
    }
    require(store.entries(appended.time, std::set<std::string>{"Fuzz"}) == fuzzCategory,
            "reading by time and category keeps exactly the matching entries");
    return 0;
}
