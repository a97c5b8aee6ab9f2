// The user-defaults file as the program finds it in its support folder. Opening it never writes;
// a file that does not read as a JSON object is kept, and set aside unchanged before the first
// change is saved; one that reads keeps every value through a change and a fresh start.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/CodecError.hpp"
#include "Foundation/JsonCodec.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "FuzzSupport.hpp"
#include "OS/Linux/JsonFileUserDefaults.hpp"

namespace {

using torvane::fuzz::require;
using torvane::os::JsonFileUserDefaults;

const torvane::fuzz::ScratchFolder scratch;
// 2024-05-01T08:09:10Z
const torvane::WallTime fixedNow{std::chrono::seconds{1714550950}};
constexpr std::string_view setAsideName = "user-defaults.json.unreadable-20240501T080910Z";
constexpr std::string_view addedKey = "fuzz.added";

std::unique_ptr<JsonFileUserDefaults> open() {
    auto logs = std::make_shared<torvane::MemoryLogStore>();
    return std::make_unique<JsonFileUserDefaults>(scratch.path(), torvane::Logger("App", logs, [] { return fixedNow; }),
                                                  [] { return fixedNow; });
}

// What a reader of the file should find: its object without the null values, or nothing when it
// is no JSON object.
std::optional<nlohmann::json> expectedValues(std::string_view text) {
    nlohmann::json parsed;
    try {
        parsed = torvane::parseJson(text);
    } catch (const torvane::CodecError&) {
        return std::nullopt;
    }
    if (!parsed.is_object()) return std::nullopt;
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : parsed.items()) {
        if (!value.is_null()) values[key] = value;
    }
    return values;
}

void requireHolds(const torvane::os::UserDefaults& defaults, const nlohmann::json& values) {
    for (const auto& [key, value] : values.items()) {
        require(defaults.value(key) == value, "every value of the file is read");
        // The typed reads never fail, whatever the value.
        (void)defaults.string(key);
        (void)defaults.boolean(key);
        (void)defaults.integer(key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = torvane::fuzz::textOf(data, size);
    scratch.fresh();
    const auto file = scratch.path() / JsonFileUserDefaults::defaultFileName;
    torvane::fuzz::writeBytes(file, text);

    auto defaults = open();
    require(torvane::fuzz::readBytes(file) == text && scratch.names().size() == 1, "opening never writes");
    const auto values = expectedValues(text);
    if (values) requireHolds(*defaults, *values);

    defaults->setValue(addedKey, 1);
    if (!values) {
        require(scratch.names() == std::vector<std::string>{std::string(JsonFileUserDefaults::defaultFileName),
                                                             std::string(setAsideName)},
                "an unreadable file is set aside beside the new one");
        require(torvane::fuzz::readBytes(scratch.path() / setAsideName) == text, "the set-aside file is unchanged");
        require(open()->value(addedKey) == nlohmann::json(1), "the change is saved");
        return 0;
    }
    auto changed = *values;
    changed[std::string(addedKey)] = 1;
    require(scratch.names().size() == 1, "a readable file is replaced in place");
    requireHolds(*defaults, changed);
    requireHolds(*open(), changed);
    require(expectedValues(torvane::fuzz::readBytes(file)) == changed, "the saved file holds every value");
    return 0;
}
