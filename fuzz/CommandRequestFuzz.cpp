// Feeds arbitrary bytes to the readers of outside commands: the socket's request decoder, the
// URL parser and the command-line tool's words. A CommandMessageError (or a usage error) is the
// only acceptable failure; a request that is read must survive writing and reading back, and a
// URL the builders write for it must parse back to it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Features/CommandAPI/AutomationCommandBuilders.hpp"
#include "Features/CommandAPI/CommandLineInvocation.hpp"
#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Features/CommandAPI/CommandURL.hpp"
#include "Features/CommandAPI/TorvaneCommandRequest.hpp"
#include "FuzzSupport.hpp"

namespace {

using torvane::fuzz::require;

void checkBuilders(const torvane::TorvaneCommandRequest& request) {
    if (const auto url = torvane::makeCommandURL(request, "torvane")) {
        require(torvane::parseCommandURL(*url, "torvane") == request);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    try {
        const auto request = torvane::decodeCommandRequest(text);
        require(torvane::decodeCommandRequest(torvane::encodeCommandRequest(request)) == request);
        checkBuilders(request);
    } catch (const torvane::CommandMessageError&) {
    }

    if (const auto request = torvane::parseCommandURL(text, "torvane")) {
        require(request->version == torvane::torvaneCommandProtocolVersion);
        checkBuilders(*request);
    }

    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t index = 0; index <= text.size(); ++index) {
        if (index == text.size() || text[index] == '\n') {
            words.emplace_back(text.substr(start, index - start));
            start = index + 1;
        }
    }
    try {
        (void)torvane::CommandLineInvocation::parse(words);
    } catch (const torvane::CommandLineUsageError&) {
    }
    return 0;
}
