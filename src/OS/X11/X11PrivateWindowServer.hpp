#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "OS/PrivateWindowServer.hpp"

namespace torvane::os {

class X11Desktop;

// The window server's private calls, carried out by the window manager. The images are the names
// the system looks the calls up under; each holds the calls the system expects there.
// - window number of an element: the element's X window; elements from remote tokens: the window
//   with that element id, on any desktop;
// - process serial numbers: the pid in the low half;
// - bringing a process forward (process manager): activating the app; for one window (window
//   server): switching to its desktop first, then activating it; both answer once the window
//   manager made the window active;
// - posting event records: only the two make-key records are understood (they make the window the
//   active one); any other record is refused, since nothing here could deliver it;
// - Spaces: the virtual desktops (Space id = desktop number + 1), all shown on every monitor, so
//   each managed display reports the current desktop; a window on every desktop is on all Spaces.
class X11PrivateWindowServer final : public PrivateWindowServer {
public:
    explicit X11PrivateWindowServer(X11Desktop& desktop);

    std::optional<PrivateImageHandle> openImage(std::string_view path) override;
    std::optional<PrivateSymbol> lookupSymbol(PrivateImageHandle image, std::string_view name) override;

private:
    std::int32_t processForPID(ProcessID pid, ProcessSerialNumber& number);
    std::int32_t processManagerFront(const ProcessSerialNumber& number, std::uint32_t options);
    std::int32_t windowServerFront(const ProcessSerialNumber& number, WindowID window, std::uint32_t options);
    std::int32_t postEventRecord(const ProcessSerialNumber& number, std::span<const std::uint8_t> record);
    AXError windowOfElement(const AXElement& element, WindowID& window);
    std::optional<AXElement> elementFromToken(std::span<const std::uint8_t> token);
    std::optional<nlohmann::json> spacesForWindows(std::int32_t connection, const nlohmann::json& numbers);
    // Kept while the desktops and the monitors stay as they were: asked for several times a switch.
    std::shared_ptr<const nlohmann::json> managedDisplaySpaces(std::int32_t connection);

    X11Desktop& desktop_;
    // The answers for each current desktop, for the desktop count and monitors they were made for.
    struct DisplaySpacesAnswers {
        std::uint32_t desktopCount = 0;
        std::vector<std::string> monitors;
        std::map<std::uint32_t, std::shared_ptr<const nlohmann::json>> byCurrentDesktop;
    };
    DisplaySpacesAnswers displaySpaces_;
    std::vector<std::pair<std::string, std::map<std::string, PrivateSymbol, std::less<>>>> images_;
};

}  // namespace torvane::os
