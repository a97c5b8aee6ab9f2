#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "OS/AXElement.hpp"
#include "OS/AXError.hpp"
#include "OS/PlatformIdentifiers.hpp"

namespace torvane::os {

// The process manager's name for a running process: two 32-bit halves, zero until a lookup fills
// them.
struct ProcessSerialNumber {
    std::uint32_t highLongOfPSN = 0;
    std::uint32_t lowLongOfPSN = 0;
    bool operator==(const ProcessSerialNumber&) const = default;
};

// Undocumented window-server and process functions, in the shapes the program calls them.
// Status results are 0 on success.

// The window number of an accessibility element; fills `windowID`.
struct AXUIElementGetWindowFunction {
    std::function<AXError(const AXElement& element, WindowID& windowID)> call;
};
// An element made from a remote token (the bytes of the token); nothing when no element comes.
struct AXUIElementCreateWithRemoteTokenFunction {
    std::function<std::optional<AXElement>(std::span<const std::uint8_t> token)> call;
};
// The process serial number of a pid.
struct GetProcessForPIDFunction {
    std::function<std::int32_t(ProcessID pid, ProcessSerialNumber& serialNumber)> call;
};
// The process manager's front-process request (option bits: 1 front window only, 2 caused by the
// user).
struct SetFrontProcessWithOptionsFunction {
    std::function<std::int32_t(const ProcessSerialNumber& serialNumber, std::uint32_t options)> call;
};
// The window server's front-process request for one window of the process.
struct WindowServerSetFrontProcessFunction {
    std::function<std::int32_t(const ProcessSerialNumber& serialNumber, WindowID windowID, std::uint32_t options)>
        call;
};
// Posts one raw event record to a process.
struct PostEventRecordToFunction {
    std::function<std::int32_t(const ProcessSerialNumber& serialNumber, std::span<const std::uint8_t> record)> call;
};
// The program's connection to the window server.
struct DefaultConnectionFunction {
    std::function<std::int32_t()> call;
};
// The active Space (0 when unknown).
struct GetActiveSpaceFunction {
    std::function<SpaceID(std::int32_t connection)> call;
};
// The Spaces of the windows given as an array of numbers: an array of loosely typed Space
// values, or nothing.
struct CopySpacesForWindowsFunction {
    std::function<std::optional<nlohmann::json>(std::int32_t connection, std::uint32_t mask,
                                                const nlohmann::json& windowNumbers)>
        call;
};
// One loosely typed record per display with its identifier, current Space and Spaces, or nothing
// (null). An answer never changes once handed out, so a window server may hand the same one out
// again while its displays show the same Spaces, and a reader may keep what it made of it.
struct CopyManagedDisplaySpacesFunction {
    std::function<std::shared_ptr<const nlohmann::json>(std::int32_t connection)> call;
};

using PrivateSymbol =
    std::variant<AXUIElementGetWindowFunction, AXUIElementCreateWithRemoteTokenFunction, GetProcessForPIDFunction,
                 SetFrontProcessWithOptionsFunction, WindowServerSetFrontProcessFunction, PostEventRecordToFunction,
                 DefaultConnectionFunction, GetActiveSpaceFunction, CopySpacesForWindowsFunction,
                 CopyManagedDisplaySpacesFunction>;

// The system images that hold the functions, by path.
struct PrivateImagePath {
    static constexpr std::string_view skyLight = "/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight";
    static constexpr std::string_view coreGraphics = "/System/Library/Frameworks/CoreGraphics.framework/CoreGraphics";
    static constexpr std::string_view applicationServices =
        "/System/Library/Frameworks/ApplicationServices.framework/ApplicationServices";
    static constexpr std::string_view hiServices =
        "/System/Library/Frameworks/ApplicationServices.framework/Frameworks/HIServices.framework/HIServices";
};

// The names under which the system exports the functions today. Callers look them up by lists of
// candidate spellings, since names differ between system versions.
struct PrivateSymbolName {
    static constexpr std::string_view axUIElementGetWindow = "_AXUIElementGetWindow";
    static constexpr std::string_view axUIElementCreateWithRemoteToken = "_AXUIElementCreateWithRemoteToken";
    static constexpr std::string_view getProcessForPID = "GetProcessForPID";
    static constexpr std::string_view setFrontProcessWithOptions = "SetFrontProcessWithOptions";
    static constexpr std::string_view windowServerSetFrontProcess = "SLPSSetFrontProcessWithOptions";
    static constexpr std::string_view postEventRecordTo = "SLPSPostEventRecordTo";
    static constexpr std::string_view defaultConnection = "_CGSDefaultConnection";
    static constexpr std::string_view getActiveSpace = "CGSGetActiveSpace";
    static constexpr std::string_view copySpacesForWindows = "CGSCopySpacesForWindows";
    static constexpr std::string_view copyManagedDisplaySpaces = "CGSCopyManagedDisplaySpaces";
};

using PrivateImageHandle = std::uint64_t;

// Looks private functions up by name at run time, the way a dynamic loader does: open a system
// image by path, then ask it for a symbol. Any image or symbol may be missing; callers fall back.
// Main thread.
class PrivateWindowServer {
public:
    virtual ~PrivateWindowServer() = default;

    // Opens an image (lazy, local binding); it stays open. Nothing when it cannot be opened.
    virtual std::optional<PrivateImageHandle> openImage(std::string_view path) = 0;
    virtual std::optional<PrivateSymbol> lookupSymbol(PrivateImageHandle image, std::string_view name) = 0;
};

// Walks `images` in order (skipping those that did not open) and, within each, `candidates` in
// order; the first symbol found wins. A symbol of another shape than `Function` counts as missing.
template <typename Function>
std::optional<Function> findPrivateFunction(PrivateWindowServer& server,
                                            std::span<const std::optional<PrivateImageHandle>> images,
                                            std::span<const std::string_view> candidates) {
    for (const auto& image : images) {
        if (!image) continue;
        for (const auto name : candidates) {
            auto symbol = server.lookupSymbol(*image, name);
            if (!symbol) continue;
            if (auto* function = std::get_if<Function>(&*symbol)) return std::move(*function);
        }
    }
    return std::nullopt;
}

}  // namespace torvane::os
