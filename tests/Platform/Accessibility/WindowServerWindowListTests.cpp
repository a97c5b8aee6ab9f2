#include <gtest/gtest.h>

#include <functional>

#include "Platform/Accessibility/WindowServerWindowList.hpp"
#include "WindowProviderTestSupport.hpp"

namespace torvane::window_server_window_list_tests {
namespace {

os::WindowInfo entry(os::WindowID number, os::ProcessID owner = 501) {
    os::WindowInfo info;
    info.number = number;
    info.ownerPID = owner;
    info.bounds = Rect(10, 20.5, 300, 200);
    info.layer = 0;
    info.alpha = 1.0;
    info.name = "Notes";
    info.isOnscreen = true;
    return info;
}

TEST(WindowServerWindowListTests, EntriesBecomeSnapshotsOrAreSkipped) {
    struct Case {
        const char* label;
        std::function<void(os::WindowInfo&)> change;
        bool kept;
    };
    const Case cases[] = {
        {"plain", [](os::WindowInfo&) {}, true},
        {"other owner", [](os::WindowInfo& info) { info.ownerPID = 502; }, false},
        {"no bounds", [](os::WindowInfo& info) { info.bounds.reset(); }, false},
        {"one point wide", [](os::WindowInfo& info) { info.bounds->size.width = 1; }, false},
        {"one point high", [](os::WindowInfo& info) { info.bounds->size.height = 1; }, false},
        {"one and a half points either way", [](os::WindowInfo& info) { info.bounds->size = Size{1.5, 1.5}; }, true},
        {"layer 3", [](os::WindowInfo& info) { info.layer = 3; }, false},
        {"no layer", [](os::WindowInfo& info) { info.layer.reset(); }, true},
        {"transparent", [](os::WindowInfo& info) { info.alpha = 0.0; }, false},
        {"no alpha", [](os::WindowInfo& info) { info.alpha.reset(); }, true},
    };
    for (const auto& c : cases) {
        auto info = entry(7);
        c.change(info);
        const auto snapshot = makeCGWindowSnapshot(4, info, 501, std::nullopt);
        EXPECT_EQ(snapshot.has_value(), c.kept) << c.label;
    }

    // The entry's typed values as they stand; the Spaces are the caller's to fill in.
    auto info = entry(7);
    info.layer.reset();
    info.alpha.reset();
    auto snapshot = makeCGWindowSnapshot(4, info, 501, 3);
    EXPECT_EQ(snapshot, (CGWindowSnapshot{7, 501, "Notes", Rect(10, 20.5, 300, 200), 0, 1.0, true, {}, 3, 4}));
    // A missing name is an empty title, kept raw.
    info = entry(7);
    info.name.reset();
    info.isOnscreen = false;
    snapshot = makeCGWindowSnapshot(0, info, 501, std::nullopt);
    EXPECT_EQ(snapshot->title, "");
    EXPECT_FALSE(snapshot->isOnScreen);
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
    EXPECT_EQ(remoteCandidateWindowIDs(windows, {3, 9}, {5}), (WindowNumberSet{2}));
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

    // An entry of the app's without bounds is skipped, yet counts for the positions after it.
    os::WindowInfo odd;
    odd.number = 77;
    odd.ownerPID = 501;
    desktop.windowServer().insertWindowListEntry(0, odd);
    EXPECT_EQ(provider->windowServerWindows(editor).size(), 2U);
    EXPECT_EQ(provider->windowServerWindows(editor)[0].stableSortHint, 3);
    desktop.windowServer().setWindowListAvailable(false);
    EXPECT_TRUE(provider->windowServerWindows(editor).empty());
}

// Spaces a pass has already read for a window are taken from that read (the last read of a number),
// not asked for again; a read without a number or without Spaces lends nothing.
TEST_F(WindowServerListOfAnAppTest, SpacesAlreadyReadAreTakenNotAskedAgain) {
    const auto editor = app(501);
    const auto read = [](std::optional<os::WindowID> number, std::vector<os::SpaceID> spaces) {
        WindowSnapshot snapshot;
        snapshot.cgWindowID = number;
        snapshot.spaceIDs = std::move(spaces);
        return snapshot;
    };
    const std::vector<WindowSnapshot> reads{read(window("Main"), {5}), read(std::nullopt, {8}), read(window("Main"), {7}),
                                            read(window(""), {})};
    const auto spaceReads = [&] { return desktop.privateSymbols().callCount(os::PrivateSymbolName::copySpacesForWindows); };
    const auto before = spaceReads();
    const auto windows = provider->windowServerWindows(editor, std::nullopt, reads);
    ASSERT_EQ(windows.size(), 2U);
    EXPECT_EQ(windows[0].spaceIDs, (std::vector<os::SpaceID>{7}));
    EXPECT_EQ(windows[1].spaceIDs, (std::vector<os::SpaceID>{2}));
    EXPECT_EQ(spaceReads() - before, 1U);  // the untitled window's only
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
    os::WindowInfo odd;
    odd.number = window("Main");
    odd.ownerPID = 501;
    odd.layer = 0;
    desktop.windowServer().insertWindowListEntry(0, odd);
    check("whole list");
    EXPECT_EQ(provider->windowServerWindow(editor, window("Main"))->stableSortHint, 3);
}

}  // namespace
}  // namespace torvane::window_server_window_list_tests
