/*
 * Covers a set of small, mostly independent helpers: the app variant derived from a bundle
 * identifier, the data directory named after that variant, window title clean-up, accessibility
 * announcements and the family of app loggers. Most are plain functions checked by a table of
 * inputs and expected results. The announcement and logger tests instead send something through
 * the code and read back what a recording announcer or an in-memory log store received, in order.
 */
#include <gtest/gtest.h>

#include "Features/Telemetry/AccessibilityAnnouncement.hpp"
#include "Features/Telemetry/AppLoggers.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/RecordingAccessibilityAnnouncer.hpp"
#include "Platform/Accessibility/WindowTitle.hpp"
#include "Settings/AppVariant.hpp"
#include "Settings/ApplicationSupportDirectory.hpp"

namespace torvane::app_variant_tests {
namespace {

TEST(AppVariant, BundleIdentifiersMapToVariantNameAndLogo) {
    struct Case {
        std::optional<std::string_view> bundleIdentifier;
        AppVariant variant;
        const char* displayName;
        const char* logo;
    };
    // The whole identifier must match, case and punctuation included: "Debug" and
    // "visual_inspection" as suffixes both end up unknown. An unknown or missing identifier still
    // gets a usable name and the ordinary logo, the same ones as the identifier without a suffix.
    // The release suffix changes the display name but not the logo.
    const Case cases[] = {
        {"dev.brandvik.Torvane", AppVariant::release, "Torvane", "torvane.logo"},
        {"dev.brandvik.Torvane.release", AppVariant::release, "Torvane Release", "torvane.logo"},
        {"dev.brandvik.Torvane.debug", AppVariant::debug, "Torvane Debug", "torvane.debug.logo"},
        {"dev.brandvik.Torvane.visual-inspection", AppVariant::visualInspection, "Torvane Visual Inspection",
         "torvane.debug.logo"},
        {"dev.brandvik.Torvane.Debug", AppVariant::unknown, "Torvane", "torvane.logo"},
        {"dev.brandvik.Torvane.visual_inspection", AppVariant::unknown, "Torvane", "torvane.logo"},
        {"", AppVariant::unknown, "Torvane", "torvane.logo"},
        {std::nullopt, AppVariant::unknown, "Torvane", "torvane.logo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundleIdentifier.value_or("<none>"));
        EXPECT_EQ(appVariant(c.bundleIdentifier), c.variant);
        EXPECT_EQ(appVariantDisplayName(c.bundleIdentifier), c.displayName);
        EXPECT_EQ(appLogoImageName(c.bundleIdentifier), c.logo);
    }
}

TEST(AppVariant, CurrentFollowsTheBuildsBundleIdentifier) {
    // The expected value is the build's own macro and not a literal, so the test holds for
    // whichever identifier the build defines.
    EXPECT_EQ(currentBundleIdentifier(), TORVANE_BUNDLE_IDENTIFIER);
    EXPECT_EQ(currentAppVariant(), appVariant(currentBundleIdentifier()));
    EXPECT_EQ(appLogoImageName(), appLogoImageName(currentBundleIdentifier()));
}

TEST(AppVariant, RawValuesConstructOnlyTheirOwnCase) {
    // Raw values are spelled separately from bundle identifiers: the raw form is
    // "visual_inspection" with an underscore, while the identifier's suffix uses a hyphen. Neither
    // spelling is accepted in place of the other.
    const std::pair<AppVariant, const char*> raw[] = {{AppVariant::debug, "debug"},
                                                      {AppVariant::visualInspection, "visual_inspection"},
                                                      {AppVariant::release, "release"},
                                                      {AppVariant::unknown, "unknown"}};
    for (const auto& [variant, text] : raw) {
        EXPECT_EQ(rawValue(variant), text);
        EXPECT_EQ(appVariantFromRawValue(text), variant);
        // The hash of a variant is that of its raw text, so changing a raw value changes the hash
        // with it.
        EXPECT_EQ(std::hash<AppVariant>{}(variant), std::hash<std::string_view>{}(text));
    }
    // A text that is no raw value gives nullopt here, not AppVariant::unknown; that case is
    // returned only for the text "unknown".
    for (const char* text : {"visual-inspection", "Debug", "public", ""}) {
        EXPECT_EQ(appVariantFromRawValue(text), std::nullopt) << text;
    }
}

TEST(ApplicationSupportDirectory, BaseDirectoryOrUserDataDirectoryPlusVariantFolder) {
    struct Case {
        const char* label;
        std::optional<std::string> dataHome;
        std::optional<std::filesystem::path> base;
        std::optional<std::string_view> bundleIdentifier;
        std::filesystem::path expected;
    };
    // The order of choice is the given base, then XDG_DATA_HOME, then .local/share in the home
    // directory. The variable counts only as an absolute path, so "data" and the empty text are
    // passed over as if it were unset. The folder added at the end is the variant's display name,
    // spaces included, and a missing identifier still gets the plain one.
    const Case cases[] = {
        {"base given", "/data", std::filesystem::path("/config"), "dev.brandvik.Torvane.debug", "/config/Torvane Debug"},
        {"data home", "/data", std::nullopt, "dev.brandvik.Torvane.release", "/data/Torvane Release"},
        {"relative data home ignored", "data", std::nullopt, "dev.brandvik.Torvane", "/home/tester/.local/share/Torvane"},
        {"empty data home ignored", "", std::nullopt, std::nullopt, "/home/tester/.local/share/Torvane"},
        {"no data home", std::nullopt, std::nullopt, "dev.brandvik.Torvane.visual-inspection",
         "/home/tester/.local/share/Torvane Visual Inspection"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new fake for each row keeps one row's environment from leaking into the next. The test
        // sets no home directory, so /home/tester comes from the fake itself.
        os::FakeProcessInfo processInfo;
        processInfo.setEnvironmentValue("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(applicationSupportDirectoryURL(processInfo, c.bundleIdentifier, c.base), c.expected);
    }
}

TEST(NormalizedWindowTitle, TrimsOrFallsBackToUntitled) {
    // Trimming goes beyond ASCII: the no-break space U+00A0 and the em space U+2003 are removed
    // from the ends too. Spaces inside a title stay, as "a  b" shows.
    const std::pair<const char*, const char*> cases[] = {
        {"\n", "Untitled Window"},
        {"", "Untitled Window"},
        {" \t\r\n ", "Untitled Window"},
        {"  Notes  ", "Notes"},
        {"\nReport – draft\t", "Report – draft"},
        {"\u00A0Inbox\u2003", "Inbox"},
        {"a  b", "a  b"},
    };
    for (const auto& [title, expected] : cases) EXPECT_EQ(normalizedWindowTitle(title), expected) << title;
}

TEST(AccessibilityAnnouncement, BlankTextsAnnounceNothingOthersUnchanged) {
    os::RecordingAccessibilityAnnouncer announcer;
    // Blankness only decides whether anything is posted. The first three texts are dropped, while
    // "  Profile switched  " goes out with its outer spaces, unlike a window title, and each
    // number travels with its own text.
    postAccessibilityAnnouncement(announcer, "   ", 50);
    postAccessibilityAnnouncement(announcer, "\n\t", 50);
    postAccessibilityAnnouncement(announcer, "", 10);
    postAccessibilityAnnouncement(announcer, "  Profile switched  ", 50);
    postAccessibilityAnnouncement(announcer, "Layout applied", 10);
    EXPECT_EQ(announcer.announcements(),
              (std::vector<os::RecordingAccessibilityAnnouncer::Announcement>{{"  Profile switched  ", 50},
                                                                               {"Layout applied", 10}}));
}

TEST(AppLoggers, SixCategoriesOfOneSubsystemShareTheStore) {
    auto store = std::make_shared<MemoryLogStore>();
    // The logger passed in supplies the store, but its category "Ignored" must not show up: each
    // of the six gets a category of its own.
    const auto loggers = AppLoggers::make(Logger("Ignored", store, [] { return WallTime{}; }));
    // The rows point into loggers, which must stay alive while they are used. Their order is also
    // the order of logging, so row i is compared with entry i below.
    const std::pair<const Logger*, const char*> cases[] = {
        {&loggers.app, "App"},
        {&loggers.hotkeys, "Hotkeys"},
        {&loggers.accessibility, "Accessibility"},
        {&loggers.switching, "Switching"},
        {&loggers.spaceDiagnostics, "SpaceDiagnostics"},
        {&loggers.telemetry, "Telemetry"},
    };
    for (const auto& [logger, category] : cases) {
        EXPECT_EQ(logger->category(), category);
        EXPECT_EQ(logger->subsystem(), "dev.brandvik.Torvane");
        logger->info(category);
    }
    const auto entries = store->allEntries();
    // Fatal on purpose: the loop indexes cases by entry, and a seventh entry would read past its
    // end.
    ASSERT_EQ(entries.size(), 6u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].category, cases[i].second);
        EXPECT_EQ(entries[i].message, cases[i].second);
        EXPECT_EQ(entries[i].subsystem, "dev.brandvik.Torvane");
    }
}

}  // namespace
}  // namespace torvane::app_variant_tests
