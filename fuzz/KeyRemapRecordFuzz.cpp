// The record of remapped keys the program keeps on the root window, as any client may rewrite it
// before the program starts. What decodes keeps only entries as the program writes them, within
// the bound, and decodes again to itself.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.hpp"
#include "OS/X11/Decoding/X11KeyRemapRecord.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace torvane::os;
    using torvane::fuzz::require;
    const auto record = decodeKeyRemapRecord(torvane::fuzz::textOf(data, size));
    if (!record) return 0;
    require(record->is_object() && record->size() == 1 && record->contains("keys") && (*record)["keys"].is_array(),
            "a record is an object of keys");
    const auto& keys = (*record)["keys"];
    require(keys.size() <= x11MaximumKeyRemapEntries, "the entries are bounded");
    for (const auto& entry : keys) require(isWellFormedKeyRemapEntry(entry), "every entry is well formed");
    const auto again = decodeKeyRemapRecord(record->dump());
    require(again && *again == *record, "a decoded record decodes to itself");
    return 0;
}
