#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace torvane::os {

// The record of the remaps in force that the program keeps on the root window. Any client can
// write the property and the program reads it at start, so it is decoded apart from the server:
// pure, tested and fuzzed.

// The most bytes read of the record: far more than a remap of every key takes.
inline constexpr std::size_t x11MaximumKeyRemapRecordBytes = 1 << 16;
// The longest owner name: the name of a selection its program holds while it runs.
inline constexpr std::size_t x11MaximumKeyRemapOwnerBytes = 64;
// The most entries kept: one per key code the server can have (8 to 255).
inline constexpr std::size_t x11MaximumKeyRemapEntries = 248;

// The record `{"keys": [...]}` read from the property's bytes, keeping only entries as the program
// writes them (see `isWellFormedKeyRemapEntry`), at most `x11MaximumKeyRemapEntries`; nothing when the bytes are no such record.
std::optional<nlohmann::json> decodeKeyRemapRecord(std::string_view text);

// An entry as the remap writes it: a key code the server can have (8 to 255), the symbol put on it,
// the usages it stands for, its modifier row (-1 to 7), the symbols it had before (1 to 255) and,
// when named, its owner (upper-case letters, digits and "_", at most `x11MaximumKeyRemapOwnerBytes`).
bool isWellFormedKeyRemapEntry(const nlohmann::json& entry);

}  // namespace torvane::os
