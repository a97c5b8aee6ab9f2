#include "OS/X11/X11KeyRemapWatcher.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "OS/HIDKeyMapping.hpp"
#include "OS/Linux/DetachedProcess.hpp"
#include "OS/X11/X11Connection.hpp"
#include "OS/X11/X11KeyRemap.hpp"

namespace torvane::os {

X11KeyRemapWatcher::X11KeyRemapWatcher(std::filesystem::path program, std::string displayName)
    : program_(std::move(program)), displayName_(std::move(displayName)) {}

X11KeyRemapWatcher::~X11KeyRemapWatcher() {
    if (pipeWriteEnd_ >= 0) ::close(pipeWriteEnd_);
}

std::optional<std::string> X11KeyRemapWatcher::ensureStarted() {
    std::lock_guard lock(mutex_);
    if (pipeWriteEnd_ >= 0) return std::nullopt;
    int ends[2];
    // Close-on-exec: no program this one starts may keep the pipe open after it ended.
    if (::pipe2(ends, O_CLOEXEC) != 0) return std::string("No pipe for the keymap watcher: ") + std::strerror(errno) + ".";
    auto started = startDetachedProcess(DetachedProcessRequest{
        .arguments = {program_.string()}, .environment = {{"DISPLAY", displayName_}}, .standardInput = ends[0]});
    ::close(ends[0]);
    if (!started) {
        ::close(ends[1]);
        return started.error();
    }
    pipeWriteEnd_ = ends[1];
    return std::nullopt;
}

bool restoreKeyRemapsLeftInForce(const std::string& displayName) {
    auto connection = X11Connection::open(displayName);
    if (!connection) return false;
    X11KeyRemap remap((*connection)->raw(), (*connection)->root());
    const auto inForce = remap.copyProperty(userKeyMappingProperty);
    if (!inForce || inForce->empty()) return true;
    return remap.setProperty(userKeyMappingProperty, nlohmann::json::array());
}

}  // namespace torvane::os
