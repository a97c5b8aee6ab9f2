#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace torvane::os {

// Texts other X clients wrote (titles, classes, roles, names), made into what the rest of the
// program may rely on: valid UTF-8 of a bounded size. Pure, without a server, so the rules are
// tested and fuzzed apart from the X11 layer that reads the bytes.

// How many bytes of one text are asked of the server and decoded; a longer text is cut there.
inline constexpr std::size_t x11MaximumTextBytes = 4096;

// What the type of a text property says of its bytes.
enum class X11TextEncoding {
    // "STRING": ISO Latin-1.
    latin1,
    // "UTF8_STRING", and any type a client made up: clients that type a text otherwise write UTF-8.
    utf8,
    // "COMPOUND_TEXT": ISO 2022 with the X11 character sets (xterm's titles, older toolkits).
    compoundText,
};

// ISO Latin-1 as UTF-8.
std::string latin1ToUtf8(std::string_view text);

// COMPOUND_TEXT as UTF-8; what cannot be decoded becomes U+FFFD.
std::string compoundTextToUtf8(std::string_view text);

// The first text of a property (several may follow one another, each ended by NUL), at most
// `x11MaximumTextBytes` of it, decoded to valid UTF-8.
std::string decodeX11Text(std::string_view bytes, X11TextEncoding encoding);

// A window's title: its "_NET_WM_NAME" (UTF-8) when it has one, else its "WM_NAME" in the encoding
// its type names.
std::optional<std::string> decodeWindowTitle(std::optional<std::string_view> netWmName,
                                             std::optional<std::string_view> wmName, X11TextEncoding wmNameEncoding);

// A text property of type "STRING" (Latin-1) up to its first NUL; nothing when empty.
std::optional<std::string> decodeTextProperty(std::string_view value);

// "WM_CLASS": the instance name, NUL, the class name, NUL; both Latin-1, as the ICCCM says.
struct X11WindowClassNames {
    std::string instanceName;
    std::string className;

    bool operator==(const X11WindowClassNames&) const = default;
};
X11WindowClassNames decodeWindowClass(std::string_view value);

}  // namespace torvane::os
