#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "OS/Simulated/SimulatedDesktop.hpp"

namespace torvane::os::testing {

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
