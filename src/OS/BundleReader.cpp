/*
 * Looks up text in a bundle's information dictionary; a missing key and a value of another type
 * both give nothing.
 */
#include "OS/BundleReader.hpp"

namespace torvane::os {

std::optional<std::string> BundleInfo::text(std::string_view key) const {
    if (!infoDictionary.is_object()) return std::nullopt;
    const auto found = infoDictionary.find(std::string(key));
    if (found == infoDictionary.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

}  // namespace torvane::os
