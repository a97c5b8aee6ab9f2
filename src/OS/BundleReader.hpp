#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace torvane::os {

// Keys of an app bundle's information dictionary.
struct BundleInfoKey {
    static constexpr std::string_view displayName = "CFBundleDisplayName";
    static constexpr std::string_view name = "CFBundleName";
    static constexpr std::string_view identifier = "CFBundleIdentifier";
    // The name of the program the bundle starts.
    static constexpr std::string_view executable = "CFBundleExecutable";
    static constexpr std::string_view shortVersion = "CFBundleShortVersionString";
    static constexpr std::string_view version = "CFBundleVersion";
};

struct BundleInfo {
    std::optional<std::string> bundleIdentifier;
    // The information dictionary as stored: an object whose values keep their stored types, so a
    // reader must check that a name is text before it uses it.
    nlohmann::json infoDictionary = nlohmann::json::object();

    bool operator==(const BundleInfo&) const = default;

    // The value under `key` when it is text, else nothing.
    std::optional<std::string> text(std::string_view key) const;
};

// Reads app bundles. Safe to call from any thread.
class BundleReader {
public:
    virtual ~BundleReader() = default;

    // Nothing when there is no readable bundle at the location.
    virtual std::optional<BundleInfo> readBundle(const std::filesystem::path& location) const = 0;
};

}  // namespace torvane::os
