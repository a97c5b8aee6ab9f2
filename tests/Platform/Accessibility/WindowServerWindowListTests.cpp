#include <gtest/gtest.h>

#include <limits>

#include "Platform/Accessibility/WindowServerWindowList.hpp"
#include "WindowProviderTestSupport.hpp"

namespace torvane::window_server_window_list_tests {
namespace {

using nlohmann::json;

TEST(WindowServerWindowListTests, NumbersOfAnyTypeAreRead) {
    struct Case {
        json value;
        std::optional<std::int64_t> integer;
        std::optional<double> real;
    };
    const Case cases[] = {
        {json(42), 42, 42.0},
        {json(-7), -7, -7.0},
        {json(std::uint64_t{4000000000}), 4000000000, 4000000000.0},
        {json(std::numeric_limits<std::uint64_t>::max()), std::nullopt, 18446744073709551615.0},
        {json(1234.0), 1234, 1234.0},
        {json(-3.9), -3, -3.9},
        {json(1e30), std::nullopt, 1e30},
        {json(true), std::nullopt, std::nullopt},
        {json("42"), std::nullopt, std::nullopt},
        {json(nullptr), std::nullopt, std::nullopt},
        {json::array({1}), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windowInfoInteger(&c.value), c.integer) << c.value.dump();
        EXPECT_EQ(windowInfoCGFloat(&c.value), c.real) << c.value.dump();
    }
    EXPECT_EQ(windowInfoInteger(nullptr), std::nullopt);
    EXPECT_EQ(windowInfoCGFloat(nullptr), std::nullopt);
}

json entry(json number, json owner = 501) {
    return json{{"kCGWindowNumber", std::move(number)},
                {"kCGWindowOwnerPID", std::move(owner)},
                {"kCGWindowBounds", {{"X", 10}, {"Y", 20.5}, {"Width", 300}, {"Height", 200}}},
                {"kCGWindowLayer", 0},
                {"kCGWindowAlpha", 1.0},
                {"kCGWindowName", "Notes"},
                {"kCGWindowIsOnscreen", true}};
}

TEST(WindowServerWindowListTests, EntriesBecomeSnapshotsOrAreSkipped) {
    struct Case {
        const char* label;
        json entry;
        bool kept;
    };
    const auto with = [](json value, const std::string& key, json replacement) {
        if (replacement.is_null()) {
            value.erase(key);
        } else {
            value[key] = std::move(replacement);
        }
        return value;
    };
    const auto withBounds = [&](const std::string& key, json replacement) {
        auto value = entry(7);
        if (replacement.is_null()) {
            value["kCGWindowBounds"].erase(key);
        } else {
            value["kCGWindowBounds"][key] = std::move(replacement);
        }
        return value;
    };
    const Case cases[] = {
        {"plain", entry(7), true},
        {"number as a double", entry(7.0), true},
        {"owner as a double", entry(7, 501.0), true},
        {"other owner", entry(7, 502), false},
        {"owner as text", entry(7, "501"), false},
        {"no owner", with(entry(7), "kCGWindowOwnerPID", nullptr), false},
        {"no number", with(entry(7), "kCGWindowNumber", nullptr), false},
        {"negative number", entry(-7), false},
        {"number past 32 bits", entry(std::int64_t{1} << 32), false},
        {"no bounds", with(entry(7), "kCGWindowBounds", nullptr), false},
        {"bounds without height", withBounds("Height", nullptr), false},
        {"one point wide", withBounds("Width", 1), false},
        {"bounds as text", with(entry(7), "kCGWindowBounds", "{0, 0, 10, 10}"), false},
        {"layer 3", with(entry(7), "kCGWindowLayer", 3), false},
        {"no layer", with(entry(7), "kCGWindowLayer", nullptr), true},
        {"transparent", with(entry(7), "kCGWindowAlpha", 0), false},
        {"no alpha", with(entry(7), "kCGWindowAlpha", nullptr), true},
    };
    for (const auto& c : cases) {
        const auto snapshot = makeCGWindowSnapshot(4, c.entry, 501, {}, {}, std::nullopt);
        EXPECT_EQ(snapshot.has_value(), c.kept) << c.label;
    }

    int lookups = 0;
    const WindowSpaceLookup lookup = [&](os::WindowID window) {
        ++lookups;
        return std::vector<os::SpaceID>{window + 100};
    };
    auto snapshot = makeCGWindowSnapshot(4, with(with(entry(7), "kCGWindowLayer", nullptr), "kCGWindowAlpha", nullptr),
                                         501, {}, lookup, 3);
    EXPECT_EQ(snapshot, (CGWindowSnapshot{7, 501, "Notes", Rect(10, 20.5, 300, 200), 0, 1.0, true, {107}, 3, 4}));
    // Known Spaces are not asked again; a missing name is an empty title, kept raw.
    snapshot = makeCGWindowSnapshot(0, with(with(entry(7), "kCGWindowName", nullptr), "kCGWindowIsOnscreen", nullptr),
                                    501, {{7, {1, 2}}}, lookup, std::nullopt);
    EXPECT_EQ(snapshot->title, "");
    EXPECT_FALSE(snapshot->isOnScreen);
    EXPECT_EQ(snapshot->spaceIDs, (std::vector<os::SpaceID>{1, 2}));
    EXPECT_EQ(lookups, 1);
}

TEST(WindowServerWindowListTests, CandidatesLieOnlyOnHiddenSpaces) {
    const auto window = [](os::WindowID id, std::vector<os::SpaceID> spaces) {
        CGWindowSnapshot snapshot;
        snapshot.id = id;
        snapshot.spaceIDs = std::move(spaces);
        return snapshot;
    };
    const std::vector<CGWindowSnapshot> windows{window(1, {3}), window(2, {5}), window(3, {5, 3}), window(4, {}),
                                                window(5, {7}), window(6, {9})};
    EXPECT_EQ(remoteCandidateWindowIDs(windows, {3, 9}, {5}), (std::set<os::WindowID>{2}));
    EXPECT_TRUE(remoteCandidateWindowIDs(windows, {}, {}).empty());
}

class WindowServerListOfAnAppTest : public testing::WindowProviderTest {
protected:
    WindowServerListOfAnAppTest()
        : WindowProviderTest(os::DesktopBuilder()
                                 .display(Rect(0, 0, 1440, 900), {1, 2})
                                 .app("Viewer", "org.example.viewer", 502)
                                 .window("Photo", Rect(0, 0, 500, 500), 1)
                                 .window("Album", Rect(0, 0, 500, 500), 1)
                                 .app("Editor", "org.example.editor", 501)
                                 .window("Main", Rect(100, 100, 800, 600), 1)
                                 .window("", Rect(100, 100, 800, 600), 2)
                                 .window("Toolbar", Rect(0, 0, 800, 40), 1)
                                 .withWindow([](os::WindowDescription& window) { window.layer = 3; })
                                 .frontmost("Viewer")) {}
};

TEST_F(WindowServerListOfAnAppTest, OnlyTheAppsWindowsCountedOverTheWholeList) {
    const auto editor = app(501);
    const auto windows = provider->windowServerWindows(editor);
    ASSERT_EQ(windows.size(), 2U);
    EXPECT_EQ(windows[0].id, window("Main"));
    EXPECT_EQ(windows[0].stableSortHint, 2);  // after Viewer's two windows
    EXPECT_EQ(windows[0].spaceIDs, (std::vector<os::SpaceID>{1}));
    EXPECT_EQ(windows[0].activeSpaceID, 1U);
    EXPECT_EQ(windows[0].bounds, Rect(100, 100, 800, 600));  // the window server's own space
    EXPECT_TRUE(windows[0].isOnScreen);
    EXPECT_EQ(windows[1].title, "");
    EXPECT_EQ(windows[1].spaceIDs, (std::vector<os::SpaceID>{2}));
    EXPECT_FALSE(windows[1].isOnScreen);

    // Odd entries are skipped, a list with something other than records in it is not read at all.
    desktop.windowServer().insertWindowListEntry(0, json{{"kCGWindowNumber", 77.0}, {"kCGWindowOwnerPID", 501}});
    EXPECT_EQ(provider->windowServerWindows(editor).size(), 2U);
    EXPECT_EQ(provider->windowServerWindows(editor)[0].stableSortHint, 3);
    desktop.windowServer().insertWindowListEntry(0, json("not a window"));
    EXPECT_TRUE(provider->windowServerWindows(editor).empty());
    desktop.windowServer().setWindowListAvailable(false);
    EXPECT_TRUE(provider->windowServerWindows(editor).empty());
}

// One window looked up by its number is the window `windowServerWindows` lists under that number,
// less its Spaces, which are never asked for; over the owner's entries and over the whole list.
TEST_F(WindowServerListOfAnAppTest, OneWindowIsLookedUpByItsNumberWithoutItsSpaces) {
    const auto editor = app(501);
    const auto spaceReads = [&] { return desktop.privateSymbols().callCount(os::PrivateSymbolName::copySpacesForWindows); };
    const auto expected = [&](std::string_view title) {
        for (auto listed : provider->windowServerWindows(editor)) {
            if (listed.id != window(title)) continue;
            listed.spaceIDs.clear();
            listed.activeSpaceID.reset();
            return std::optional(listed);
        }
        return std::optional<CGWindowSnapshot>();
    };
    const auto check = [&](const char* label) {
        for (const auto* title : {"Main", "", "Toolbar", "Photo"}) {
            const auto wanted = expected(title);
            const auto reads = spaceReads();
            EXPECT_EQ(provider->windowServerWindow(editor, window(title)), wanted) << label << " " << title;
            EXPECT_EQ(spaceReads(), reads) << label << " " << title;
        }
        EXPECT_EQ(provider->windowServerWindow(editor, 999999), std::nullopt) << label;
    };
    // The layered toolbar and another app's window are no window of the app's list.
    ASSERT_FALSE(expected("Toolbar"));
    ASSERT_FALSE(expected("Photo"));
    ASSERT_TRUE(expected(""));
    check("owner's entries");
    EXPECT_EQ(provider->windowServerWindow(editor, window("Main"))->stableSortHint, 2);

    // An odd entry under the same number ahead of the window's own is passed over, not taken for it.
    desktop.windowServer().insertWindowListEntry(
        0, json{{"kCGWindowNumber", window("Main")}, {"kCGWindowOwnerPID", 501}, {"kCGWindowLayer", 0}});
    check("whole list");
    EXPECT_EQ(provider->windowServerWindow(editor, window("Main"))->stableSortHint, 3);
    desktop.windowServer().insertWindowListEntry(0, json("not a window"));
    EXPECT_EQ(provider->windowServerWindow(editor, window("Main")), std::nullopt);
}

}  // namespace
}  // namespace torvane::window_server_window_list_tests
