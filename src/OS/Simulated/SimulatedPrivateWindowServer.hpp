#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "OS/PrivateWindowServer.hpp"

namespace torvane::os {

class SimulatedAccessibility;
class SimulatedActivation;
class SimulatedDesktopRecords;
class SimulatedPermissions;
class SimulatedProcessInput;

// The private window-server and process functions of the simulated desktop, in the system images
// that export them. Tests remove images or symbols, rename symbols (to exercise other candidate
// spellings) or replace them with functions of their own.
class SimulatedPrivateWindowServer final : public PrivateWindowServer {
public:
    SimulatedPrivateWindowServer(SimulatedDesktopRecords& records, SimulatedActivation& activation,
                                 SimulatedAccessibility& accessibility, SimulatedPermissions& permissions,
                                 SimulatedProcessInput& processInput);

    std::optional<PrivateImageHandle> openImage(std::string_view path) override;
    std::optional<PrivateSymbol> lookupSymbol(PrivateImageHandle image, std::string_view name) override;

    // Removes the symbol from every image.
    void removeSymbol(std::string_view name);
    // The image can no longer be opened (handles opened before stay usable).
    void removeImage(std::string_view path);
    // Exports the symbol under another name in every image that has it.
    void renameSymbol(std::string_view name, std::string_view newName);
    // Replaces the symbol in every image that has it; with `image`, adds it to that image.
    void replaceSymbol(std::string_view name, PrivateSymbol symbol, std::optional<std::string_view> image = std::nullopt);
    // Every image and symbol as the system has them.
    void restoreDefaults();

    // The window-server connection the connection function gives; calls with another one fail.
    void setConnectionID(std::int32_t connection) { connection_ = connection; }
    std::int32_t connectionID() const { return connection_; }
    // How many elements were asked for through remote tokens (scans probe many).
    std::uint64_t remoteTokenProbeCount() const { return remoteTokenProbes_; }
    // Calls of the desktop's own functions, by the name they are exported under by default
    // (`PrivateSymbolName`), whatever name they were found by; replaced functions are not counted.
    std::uint64_t callCount(std::string_view name) const;
    std::uint64_t totalCallCount() const;
    void resetCallCounts() {
        for (auto& [name, count] : calls_) count = 0;
    }
    // The process serial number the simulated process manager gives a pid.
    static ProcessSerialNumber serialNumber(ProcessID pid);

private:
    struct Image {
        std::string path;
        bool present = true;
        std::map<std::string, PrivateSymbol, std::less<>> symbols;
    };

    std::optional<ProcessID> processOf(const ProcessSerialNumber& serialNumber) const;
    AXError windowOfElement(const AXElement& element, WindowID& windowID);
    std::optional<AXElement> elementFromToken(std::span<const std::uint8_t> token);
    std::int32_t processForPID(ProcessID pid, ProcessSerialNumber& serialNumber);
    std::int32_t processManagerFront(const ProcessSerialNumber& serialNumber, std::uint32_t options);
    std::int32_t windowServerFront(const ProcessSerialNumber& serialNumber, WindowID windowID, std::uint32_t options);
    std::int32_t postEventRecord(const ProcessSerialNumber& serialNumber, std::span<const std::uint8_t> record);
    std::optional<nlohmann::json> spacesForWindows(std::int32_t connection, std::uint32_t mask,
                                                   const nlohmann::json& windowNumbers);
    std::shared_ptr<const nlohmann::json> managedDisplaySpaces(std::int32_t connection);

    SimulatedDesktopRecords& records_;
    SimulatedActivation& activation_;
    SimulatedAccessibility& accessibility_;
    SimulatedPermissions& permissions_;
    SimulatedProcessInput& processInput_;
    std::vector<Image> images_;
    std::int32_t connection_ = 0x51A7;
    std::uint64_t remoteTokenProbes_ = 0;
    std::map<std::string, std::uint64_t, std::less<>> calls_;
    // What an answer of the managed display Spaces is made from: each display's identifier, its
    // Spaces and the Space it shows.
    using DisplaySpacesKey = std::vector<std::tuple<std::string, std::vector<SpaceID>, SpaceID>>;
    bool describesDisplays(const DisplaySpacesKey& key) const;
    // The answers handed out lately, the newest first, each with what it was made from: going
    // back and forth between Spaces hands the same answers out again rather than building them.
    static constexpr std::size_t keptDisplaySpacesAnswers = 8;
    std::vector<std::pair<DisplaySpacesKey, std::shared_ptr<const nlohmann::json>>> keptDisplaySpaces_;
    // Each display's Spaces as the newest answer lists them, and the displays they belong to: a
    // display's Spaces are written anew only when they change.
    DisplaySpacesKey keptSpaceListsKey_;
    std::vector<nlohmann::json> keptSpaceLists_;
};

}  // namespace torvane::os
