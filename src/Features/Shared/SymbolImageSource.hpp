#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "Foundation/HashCombine.hpp"

namespace torvane {

// A picture of the settings views: a symbol of the icon set by name, or an image of the program's
// own by name. Both resolve through the one symbol table of the views.
struct SymbolImageSource {
    enum class Kind { system, asset };

    Kind kind = Kind::system;
    std::string name;

    static SymbolImageSource system(std::string name) { return {Kind::system, std::move(name)}; }
    static SymbolImageSource asset(std::string name) { return {Kind::asset, std::move(name)}; }

    bool operator==(const SymbolImageSource&) const = default;
};

}  // namespace torvane

template <>
struct std::hash<torvane::SymbolImageSource> {
    std::size_t operator()(const torvane::SymbolImageSource& source) const {
        std::size_t seed = std::hash<int>{}(static_cast<int>(source.kind));
        torvane::hashCombine(seed, source.name);
        return seed;
    }
};
