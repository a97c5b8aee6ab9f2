/*
 * Looks up facts about the running process in the environment, the password database and a boot
 * identifier file. Nothing is cached, so each call looks afresh. A failed lookup ends in an empty
 * optional or, for the home folder, in "/".
 */
#include "OS/Linux/LinuxProcessInfo.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "Foundation/RegularFile.hpp"

namespace torvane::os {

LinuxProcessInfo::LinuxProcessInfo(std::filesystem::path bootIdentifierFile)
    : bootIdentifierFile_(std::move(bootIdentifierFile)) {}

std::optional<std::string> LinuxProcessInfo::environmentValue(std::string_view name) const {
    // getenv needs a terminated string, which a string_view does not promise. A variable set to
    // nothing gives an empty string, not nullopt.
    const std::string key(name);
    if (const char* value = std::getenv(key.c_str())) return std::string(value);
    return std::nullopt;
}

std::filesystem::path LinuxProcessInfo::homeDirectory() const {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it knows no limit. The entry's strings live in this buffer, so it must
    // last until pw_dir is copied.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return "/";
}

std::optional<std::string> LinuxProcessInfo::bootSessionIdentifier() const {
    std::string text;
    try {
        // The kernel's file holds one line; anything larger is not what we expect to read.
        text = readFile(bootIdentifierFile_, 4096);
    } catch (const FileReadError&) {
        return std::nullopt;
    }
    constexpr std::string_view whitespace = " \t\r\n";
    const auto first = text.find_first_not_of(whitespace);
    if (first == std::string::npos) return std::nullopt;
    const auto last = text.find_last_not_of(whitespace);
    // last is inclusive, hence the + 1: "ab\n" has first 0 and last 1, which keeps two characters.
    return text.substr(first, last - first + 1);
}

}  // namespace torvane::os
