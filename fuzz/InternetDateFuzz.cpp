// Internet dates (RFC 3339) as files and answers carry them. Whatever the reader accepts, the
// writer writes as a text the reader takes back to the same moment (to the whole second), and a
// text already in the writer's own form is written back unchanged.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Foundation/InternetDateTime.hpp"
#include "FuzzSupport.hpp"

using torvane::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = torvane::fuzz::textOf(data, size);
    const auto time = torvane::parseInternetDateTime(text);
    if (!time) return 0;

    const std::string written = torvane::internetDateTimeText(*time);
    require(written.size() == 20 && written.back() == 'Z', "the writer writes whole seconds in UTC");
    const auto reread = torvane::parseInternetDateTime(written);
    require(reread == std::chrono::floor<std::chrono::seconds>(*time), "the written text reads back to the second");
    if (text.size() == 20 && text.back() == 'Z') {
        require(written == text, "a text in the writer's form is written back unchanged");
    }
    return 0;
}
