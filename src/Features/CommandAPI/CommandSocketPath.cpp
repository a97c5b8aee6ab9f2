#include "Features/CommandAPI/CommandSocketPath.hpp"

#include "OS/LocalSocketPath.hpp"

namespace torvane {

std::string commandSocketPath(std::string_view bundleIdentifier) {
    return "/tmp/torvane." + os::socketNameComponent(bundleIdentifier) + ".sock";
}

}  // namespace torvane
