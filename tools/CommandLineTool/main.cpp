// The command-line tool: drives the running program of the same build variant through its
// command socket. Everything but reading argv and choosing the streams lives in the core library.

#include <iostream>
#include <string>
#include <vector>

#include "Features/CommandAPI/CommandLineToolName.hpp"
#include "Features/CommandAPI/CommandLineToolRunner.hpp"
#include "Features/CommandAPI/CommandSocketLocator.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"
#include "OS/Linux/LinuxProcessInfo.hpp"
#include "Settings/AppVariant.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto bundleIdentifier = torvane::currentBundleIdentifier();
    torvane::os::LinuxLocalSockets sockets;
    const torvane::os::LinuxProcessInfo processInfo;
    return torvane::runCommandLineTool(arguments, torvane::commandLineToolName(bundleIdentifier),
                                       torvane::findCommandSocketPath(bundleIdentifier, processInfo,
                                                                      sockets.currentUserID()),
                                       sockets, std::cout,
                                       std::cerr);
}
