#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OS/WindowServer.hpp"

namespace torvane::os {

class SimulatedDesktop;
struct SimulatedApp;

// The window list of the simulated desktop. Building the list is the costly part of a read, so
// the last list is kept and handed out again until something it shows has changed.
class SimulatedWindowServer final : public WindowServer {
public:
    explicit SimulatedWindowServer(SimulatedDesktop& desktop) : desktop_(desktop) {}

    std::shared_ptr<const nlohmann::json> copyWindowInfo(std::uint32_t options, WindowID relativeToWindow) override;
    std::optional<WindowID> windowNumberAt(Point screenPoint) override;

private:
    // What one window contributes to a list, compared field by field to tell whether the kept
    // list still holds.
    struct ListedWindow {
        WindowID number = 0;
        ProcessID owner = 0;
        Rect frame;
        std::int64_t layer = 0;
        double alpha = 1;
        bool onScreen = false;
        bool desktopElement = false;
        std::optional<std::string> title;
        std::optional<std::string> ownerName;
        bool operator==(const ListedWindow&) const = default;
    };

    ListedWindow listed(WindowID number) const;
    bool stillListedAs(const ListedWindow& kept, WindowID number, const SimulatedApp*& app) const;
    bool keptListHolds(std::uint32_t options, WindowID relativeToWindow) const;
    std::shared_ptr<const nlohmann::json> buildList(std::uint32_t options, WindowID relativeToWindow) const;

    SimulatedDesktop& desktop_;
    std::uint32_t keptOptions_ = 0;
    WindowID keptRelativeTo_ = 0;
    std::size_t keptExtraEntries_ = 0;
    std::vector<ListedWindow> keptWindows_;
    std::shared_ptr<const nlohmann::json> keptList_;
};

}  // namespace torvane::os
