// A regression case file, frontmatter and script, as the catalog reads it from its folder. Whatever
// the bytes, reading gives a case or one "invalid scenario" error that names the file; a case that
// reads is whole (its own text, a title, at least one assertion, a replay that ends with every key
// released), reads the same again, and each of its fixture preparations becomes a prepare request
// that survives writing and reading back, or is refused for a display the fixture lacks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Features/Regression/RegressionCatalog.hpp"
#include "Features/Regression/RegressionCatalogError.hpp"
#include "Features/Regression/RegressionFixtureClientError.hpp"
#include "Features/Regression/RegressionFixtureMessages.hpp"
#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "FuzzSupport.hpp"

namespace {

using torvane::fuzz::require;

const torvane::fuzz::ScratchFolder scratch;

// Two displays side by side, the second with a panel at its bottom.
const std::vector<torvane::RegressionFixtureScreenSnapshot> screens{
    {"screen-1", torvane::Rect(0, 0, 1440, 900), torvane::Rect(0, 0, 1440, 875)},
    {"screen-2", torvane::Rect(1440, 0, 1280, 1024), torvane::Rect(1440, 40, 1280, 984)},
};

void checkPreparations(const torvane::RegressionCase& regressionCase) {
    for (const auto& preparation : regressionCase.preparations) {
        torvane::FixtureIPCPreparation prepared;
        try {
            prepared = torvane::makeFixturePreparation(preparation, "run.case", screens);
        } catch (const torvane::RegressionFixtureClientError& error) {
            require(error.kind() == torvane::RegressionFixtureClientError::Kind::unavailableDisplay,
                    "a preparation is refused only for a display the fixture lacks");
            continue;
        }
        require(prepared.windows.size() == preparation.windows.size(), "every prepared window is asked for");
        const torvane::FixtureIPCRequest request{.version = 3, .requestID = "r", .command = torvane::FixtureIPCCommand::prepare,
                                                 .preparation = prepared};
        std::string encoded;
        try {
            encoded = torvane::encodeFixtureRequest(request);
        } catch (const torvane::CommandMessageError&) {
            continue;  // a number without a JSON form (an overflowing frame) is refused, not sent
        }
        require(torvane::decodeFixtureRequest(encoded) == request, "a prepare request reads back as written");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = torvane::fuzz::textOf(data, size);
    const auto file = scratch.fresh() / "fuzz-case.tvreplay";
    torvane::fuzz::writeBytes(file, text);
    torvane::RegressionCase regressionCase;
    try {
        regressionCase = torvane::RegressionCatalog::parseCase(file);
    } catch (const torvane::RegressionCatalogError& error) {
        require(error.kind() == torvane::RegressionCatalogError::Kind::invalidScenario, "a bad case is an invalid scenario");
        require(std::string_view(error.what()).starts_with("Regression scenario fuzz-case.tvreplay is invalid: "),
                "the error names the file");
        return 0;
    }
    require(regressionCase.id == "fuzz-case", "the id is the file's name");
    require(regressionCase.replaySource == text, "the source is the file's text");
    require(regressionCase.title == regressionCase.replay.name, "the title is the replay's name");
    require(regressionCase.expectations.assertionCount() > 0, "a case asserts something");
    require(regressionCase.replay.validationErrors().empty(), "the replay is valid");
    regressionCase.validate();
    require(torvane::RegressionCatalog::parseCase(file) == regressionCase, "the same file reads the same");
    checkPreparations(regressionCase);
    return 0;
}
