/*
 * Pins the stored names, numbers and JSON forms of the layout settings, which saved settings
 * depend on. Enumerations are listed through allCases, so order, raw name and points or cells are
 * compared as one string. The action key is decoded, compared, and encoded again, with two kinds
 * of bad input kept apart: some falls back to Shift, some throws with the JSON path.
 */
#include <tuple>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "Platform/Hotkeys/LayoutPlacementActionKey.hpp"
#include "Settings/Layout/LayoutActionKeySelection.hpp"
#include "Settings/Layout/WindowLayoutGap.hpp"
#include "Settings/Layout/WindowResizeEdgeBehavior.hpp"
#include "Settings/Layout/WindowResizeGridDensity.hpp"
#include "Settings/SettingsTestSupport.hpp"

namespace torvane::layout_settings_tests {
namespace {

using testing::decodeJsonText;
using testing::decodingErrorOf;

TEST(LayoutSettingsTests, EnumerationsHaveTheirValues) {
    std::string gaps;
    // A new, renamed or reordered case changes the joined string, so adding one means extending
    // the expected text here too.
    for (WindowLayoutGap gap : allCases<WindowLayoutGap>()) gaps += fmt::format("{}={} ", rawValue(gap), points(gap));
    EXPECT_EQ(gaps, "none=0 compact=8 standard=16 spacious=24 generous=32 ");
    std::string densities;
    for (auto density : allCases<WindowResizeGridDensity>()) densities += fmt::format("{}={} ", rawValue(density), cellCount(density));
    EXPECT_EQ(densities, "coarse=8 standard=16 fine=24 ");
    std::string behaviors;
    for (auto behavior : allCases<WindowResizeEdgeBehavior>()) behaviors += std::string(rawValue(behavior)) + " ";
    EXPECT_EQ(behaviors, "adaptive resizeBothDimensions ignoreEdges ");
    // Raw names are matched with their case: "Compact" is not "compact".
    EXPECT_EQ(fromRawValue<WindowLayoutGap>("Compact"), std::nullopt);
    EXPECT_EQ(fromRawValue<WindowResizeEdgeBehavior>("resizeBothDimensions"), WindowResizeEdgeBehavior::resizeBothDimensions);
    EXPECT_STREQ(decodingErrorOf<WindowLayoutGap>(R"("huge")").what(), "Cannot initialize value from invalid raw value huge");
}

TEST(LayoutSettingsTests, ActionKeyFallsBackToShiftUnlessItIsAUsableCustomKey) {
    // A binding beside kind "shift" is ignored. For "custom", a missing binding, one that is not
    // an object, or the "-" key gives Shift instead of an error.
    const std::pair<std::string, LayoutActionKeySelection> cases[] = {
        {"{}", LayoutActionKeySelection::shift()},
        {R"({"kind": "shift", "keyBinding": {"key": "F", "keyCode": 3}})", LayoutActionKeySelection::shift()},
        {R"({"kind": "custom"})", LayoutActionKeySelection::shift()},
        {R"({"kind": "custom", "keyBinding": {"key": "-", "keyCode": 27}})", LayoutActionKeySelection::shift()},
        {R"({"kind": "custom", "keyBinding": "space"})", LayoutActionKeySelection::shift()},
        {R"({"kind": "custom", "keyBinding": {"key": "F", "keyCode": 3}})", LayoutActionKeySelection::custom({3, "F"})},
    };
    for (const auto& [json, expected] : cases) EXPECT_EQ(decodeJsonText<LayoutActionKeySelection>(json), expected) << json;

    // In contrast to the fallbacks above, an unknown kind or an unsupported key name throws, and
    // the message ends with the path of the offending value.
    EXPECT_STREQ(decodingErrorOf<LayoutActionKeySelection>(R"({"kind": "Shift"})").what(),
                 "Unknown layout action key kind: Shift (at \"kind\")");
    EXPECT_STREQ(decodingErrorOf<LayoutActionKeySelection>(R"({"kind": "custom", "keyBinding": {"key": "F13"}})").what(),
                 "Unsupported shortcut key: F13 (at \"keyBinding.key\")");
    // Shift is written without a keyBinding entry, so an ignored binding is gone after the next
    // save.
    EXPECT_EQ(LayoutActionKeySelection::shift().encoded().dump(), R"({"kind":"shift"})");
    EXPECT_EQ(LayoutActionKeySelection::custom({3, "F"}).encoded().dump(), R"({"kind":"custom","keyBinding":{"key":"F","keyCode":3}})");
}

TEST(LayoutSettingsTests, ActionKeyDisplayNames) {
    // Without a binding the two flags choose between "Right Shift" and "Shift". With one, the
    // key's name is normalised for display: "SPACE" gives "Space" and "f" gives "F".
    const std::tuple<LayoutPlacementActionKey, const char*, const char*> cases[] = {
        {{std::nullopt, false, true}, "Right Shift", "Right Shift Arrows"},
        {{std::nullopt, true, false}, "Shift", "Shift Arrows"},
        {{KeyBinding{49, "SPACE"}, false, false}, "Space", "Space Arrows"},
        {{KeyBinding{3, "f"}, false, false}, "F", "F Arrows"},
    };
    for (const auto& [key, name, arrows] : cases) {
        EXPECT_EQ(key.displayName(), name);
        EXPECT_EQ(key.arrowsDisplayName(), arrows);
    }
}

}  // namespace
}  // namespace torvane::layout_settings_tests
