// Bringing a running app forward.

#include <array>

#include <fmt/format.h>

#include "Platform/Applications/LiveApplicationProvider.hpp"

namespace torvane {
namespace {

// The process manager's option bits: 1 asks for the front window only, 2 says the user asked.
constexpr std::uint32_t causedByUser = 2;
constexpr std::uint32_t frontWindowOnly = 1;

}  // namespace

std::optional<os::RunningApplication> LiveApplicationProvider::runningApplication(const RunningAppSnapshot& app) {
    // Only the pid counts: not the name, the bundle, the activation policy or termination.
    return services_.workspace.runningApplication(app.processIdentifier);
}

bool LiveApplicationProvider::activate(const RunningAppSnapshot& app, bool allWindows) {
    auto& workspace = services_.workspace;
    const auto application = runningApplication(app);
    if (!application) {
        services_.logger.error("Could not find running app for {}", app.localizedName);
        return false;
    }
    const auto pid = application->processIdentifier;
    const os::ActivationOptions options{.allWindows = allWindows};
    static_cast<void>(workspace.unhide(pid));
    workspace.yieldActivation(pid);
    const bool requested = workspace.activateFromCurrentApplication(pid, options);
    // The front-process request is made every time: cooperative activation may report success
    // and still leave the app behind.
    const bool broughtToFront = activateViaProcessManager(*application, allWindows);
    if (requested || broughtToFront) return true;
    if (workspace.activate(pid, options)) return true;
    services_.logger.error("Activation request failed for {}", app.localizedName);
    return false;
}

bool LiveApplicationProvider::activateViaProcessManager(const os::RunningApplication& application, bool allWindows) {
    if (!applicationServicesHandle_) return false;
    auto& server = services_.privateWindowServer;
    const std::array images{applicationServicesHandle_};
    // Looked up afresh on every call, never cached.
    const std::array getProcessName{os::PrivateSymbolName::getProcessForPID};
    const auto getProcess = os::findPrivateFunction<os::GetProcessForPIDFunction>(server, images, getProcessName);
    if (!getProcess) return false;
    os::ProcessSerialNumber serialNumber;
    if (getProcess->call(application.processIdentifier, serialNumber) != 0) return false;
    const std::array setFrontName{os::PrivateSymbolName::setFrontProcessWithOptions};
    const auto setFront = os::findPrivateFunction<os::SetFrontProcessWithOptionsFunction>(server, images, setFrontName);
    if (!setFront) return false;
    const std::uint32_t options = allWindows ? causedByUser : (frontWindowOnly | causedByUser);
    const std::int32_t status = setFront->call(serialNumber, options);
    if (status == 0) return true;
    services_.logger.error("Process-manager activation failed for {}: {}",
                                       application.localizedName.value_or("Unknown"), status);
    return false;
}

}  // namespace torvane
