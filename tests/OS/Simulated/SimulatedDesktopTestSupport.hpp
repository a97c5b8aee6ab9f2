#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "OS/Simulated/DesktopBuilder.hpp"
#include "OS/Simulated/SimulatedDesktop.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"

namespace torvane::os::testing {

inline constexpr ProcessID editor = 501;
inline constexpr ProcessID viewer = 502;

// Two displays, the first showing spaces 1 and 2 and the second space 3, with "Editor" in front.
// Editor holds "Alpha" (space 1) and "Beta" (space 2), then what `moreEditorWindows` adds; "Viewer"
// holds "Photo" (space 3), then what `afterViewer` adds (more windows, or more apps).
inline DesktopBuilder twoDisplays(const std::function<void(DesktopBuilder&)>& moreEditorWindows,
                                  const std::function<void(DesktopBuilder&)>& afterViewer) {
    DesktopBuilder builder;
    builder.display(Rect(0, 0, 1440, 900), {1, 2})
        .display(Rect(1440, 0, 1920, 1080), {3})
        .app("Editor", "org.example.editor", editor)
        .window("Alpha", Rect(100, 100, 800, 600), 1)
        .window("Beta", Rect(150, 150, 800, 600), 2);
    if (moreEditorWindows) moreEditorWindows(builder);
    builder.app("Viewer", "org.example.viewer", viewer).window("Photo", Rect(1600, 100, 900, 700), 3);
    if (afterViewer) afterViewer(builder);
    builder.frontmost("Editor");
    return builder;
}

// A test on a desktop built by `twoDisplays`, with Editor's first two windows at hand.
class TwoDisplayDesktopTest : public ::testing::Test {
protected:
    explicit TwoDisplayDesktopTest(const DesktopBuilder& builder) : world(builder) {}

    SimulatedWorld world;
    SimulatedDesktop& desktop = world.desktop;
    WindowID alpha = *desktop.windowTitled("Alpha");
    WindowID beta = *desktop.windowTitled("Beta");
};

// The private function `name` as the desktop's image at `image` exports it.
template <typename Function>
Function privateFunction(SimulatedDesktop& desktop, std::string_view image, std::string_view name) {
    auto& server = desktop.privateWindowServer();
    const auto handle = server.openImage(image);
    if (!handle) throw std::runtime_error("image missing");
    auto symbol = server.lookupSymbol(*handle, name);
    if (!symbol) throw std::runtime_error("symbol missing");
    return std::get<Function>(*symbol);
}

// The 20 bytes of a remote token for one element of a process.
inline std::vector<std::uint8_t> remoteToken(ProcessID pid, std::uint64_t elementID) {
    std::vector<std::uint8_t> token(20, 0);
    for (int i = 0; i < 4; ++i) token[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(pid) >> (8 * i));
    const std::array<std::uint8_t, 4> tag{0x6F, 0x63, 0x6F, 0x63};
    std::copy(tag.begin(), tag.end(), token.begin() + 8);
    for (int i = 0; i < 8; ++i) token[12 + i] = static_cast<std::uint8_t>(elementID >> (8 * i));
    return token;
}

// A make-key event record for a window: `kind` 1 for the first of the pair, 2 for the second.
inline std::vector<std::uint8_t> makeKeyRecord(WindowID window, std::uint8_t kind) {
    std::vector<std::uint8_t> record(248, 0);
    record[0x04] = 0xF8;
    record[0x08] = kind;
    for (int i = 0x20; i < 0x30; ++i) record[i] = 0xFF;
    record[0x3A] = 0x10;
    for (int i = 0; i < 4; ++i) record[0x3C + i] = static_cast<std::uint8_t>(window >> (8 * i));
    return record;
}

}  // namespace torvane::os::testing
