#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Features/Shared/SymbolImageSource.hpp"

namespace torvane {

// How the views draw a symbol the program names after the platform's symbol set: a glyph of the
// icon font shipped with the program's packages, or a plain text.
struct SymbolGlyph {
    enum class Font { icons, text };

    Font font = Font::icons;
    // UTF-8: one icon-font code point, or the text to show.
    std::string text;

    bool operator==(const SymbolGlyph&) const = default;
};

// The icon font: Google's Material Icons, from the Debian package
// fonts-material-design-icons-iconfont (Apache 2.0).
inline constexpr std::string_view symbolIconFontFamily = "Material Icons";

// The one table from the symbol names of the settings window and the on-screen panels (and the
// program's own image names) to what draws them. A name the table does not know draws nothing.
std::optional<SymbolGlyph> symbolGlyph(const SymbolImageSource& source);

}  // namespace torvane
