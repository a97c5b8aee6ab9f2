#include "Foundation/JsonCodec.hpp"

#include <algorithm>
#include <numeric>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "Foundation/Base64.hpp"
#include "Foundation/CodecError.hpp"
#include "Foundation/Utf8.hpp"

namespace torvane {
namespace {

[[noreturn]] void fail(std::string_view text, std::size_t offset, const std::string& reason) {
    const auto position = utf8::positionAt(text, offset);
    throw CodecError(reason, position.line, position.column);
}

std::string depthReason() {
    return fmt::format("Values are nested more than {} levels deep", kMaxNestingDepth);
}

struct Prescan {
    std::size_t nulOffset = std::string_view::npos;
    bool nulInString = false;
};

// Two things the library leaves to us. It copes with deep nesting, but dumping and walking the
// value later recurse, so depth is checked here. And it takes a NUL byte for the end of input,
// which would let "1\0garbage" pass; any NUL is an error in JSON, so the text is cut there and
// the NUL reported unless an earlier fault shows up first.
Prescan prescan(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') {
            return Prescan{i, inString};
        }
        if (inString) {
            if (c == '\\') {
                if (i + 1 < text.size() && text[i + 1] != '\0') {
                    ++i;
                }
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNestingDepth) {
                fail(text, i, depthReason());
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return Prescan{};
}

bool isNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// The library reports a number too large for a double without a position, only with its text.
// The first run of number characters outside strings that starts with that text is the one.
std::size_t findNumber(std::string_view text, std::string_view literal) {
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (isNumberCharacter(c)) {
            // The literal ends where the number's grammar does, which may be inside the run.
            if (text.substr(i).starts_with(literal)) {
                return i;
            }
            while (i + 1 < text.size() && isNumberCharacter(text[i + 1])) {
                ++i;
            }
        }
    }
    return std::string_view::npos;
}

[[noreturn]] void failNumberTooLarge(std::string_view text, std::string_view message) {
    const std::size_t start = message.find('\'');
    const std::size_t end = message.rfind('\'');
    const std::size_t offset = start < end ? findNumber(text, message.substr(start + 1, end - start - 1))
                                           : std::string_view::npos;
    if (offset == std::string_view::npos) {
        throw CodecError("Number too large");
    }
    fail(text, offset, "Number too large");
}

bool mentions(std::string_view message, std::string_view phrase) {
    return message.find(phrase) != std::string_view::npos;
}

// The library's own messages name its internals; ours say what is wrong with the text.
std::string reasonFor(std::string_view message, std::string_view text, std::size_t offset) {
    if (offset >= text.size()) {
        return "Unexpected end of input";
    }
    std::size_t pos = offset;
    const char32_t found = utf8::decode(text, pos);
    if (mentions(message, "ill-formed UTF-8") || found == utf8::invalid) {
        return "Invalid UTF-8";
    }
    if (mentions(message, "control character")) {
        return fmt::format("Unescaped control character {} in a string", utf8::describe(found));
    }
    if (mentions(message, "surrogate")) {
        return "Unpaired surrogate in a Unicode escape";
    }
    if (mentions(message, "after backslash") || mentions(message, "hex digits")) {
        return "Invalid escape sequence in a string";
    }
    if (mentions(message, "invalid number")) {
        return fmt::format("Invalid number: unexpected character {}", utf8::describe(found));
    }
    return fmt::format("Unexpected character {}", utf8::describe(found));
}

template <class Json>
Json parse(std::string_view text) {
    const Prescan scan = prescan(text);
    const std::string_view head = text.substr(0, scan.nulOffset);
    try {
        Json value = Json::parse(head.data(), head.data() + head.size());
        if (scan.nulOffset == std::string_view::npos) {
            return value;
        }
    } catch (const nlohmann::json::parse_error& error) {
        // `byte` counts the bytes read, the offending one (or the end of input) included.
        const std::size_t offset = error.byte > 0 ? error.byte - 1 : 0;
        if (offset < head.size()) {
            fail(text, offset, reasonFor(error.what(), text, offset));
        }
        if (scan.nulOffset == std::string_view::npos) {
            fail(text, offset, "Unexpected end of input");
        }
    } catch (const nlohmann::json::out_of_range& error) {
        failNumberTooLarge(head, error.what());
    }
    fail(text, scan.nulOffset,
         scan.nulInString ? "Unescaped control character U+0000 in a string" : "Unexpected character U+0000");
}

template <class Json>
bool containsBinary(const Json& value) {
    if (value.is_binary()) return true;
    if (!value.is_structured()) return false;
    for (const auto& member : value) {
        if (containsBinary(member)) return true;
    }
    return false;
}

// Makes the value ready for the JSON writer: bytes become Base64 text and, when asked, the keys
// of every object are put in ascending order. Members are moved, never copied.
template <class Json>
void prepareForWriting(Json& value, bool sortsKeys) {
    if (value.is_binary()) {
        value = base64Encoded(value.get_binary());
        return;
    }
    if (value.is_array()) {
        for (Json& element : value) prepareForWriting(element, sortsKeys);
        return;
    }
    if (!value.is_object()) return;
    auto& members = value.template get_ref<typename Json::object_t&>();
    for (auto& member : members) prepareForWriting(member.second, sortsKeys);
    if constexpr (std::is_same_v<Json, nlohmann::ordered_json>) {
        const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
        if (!sortsKeys || std::is_sorted(members.begin(), members.end(), byKey)) return;
        // The entries' keys are constant, so the object is rebuilt in order rather than sorted.
        std::vector<std::size_t> order(members.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        auto* entries = members.data();
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return entries[a].first < entries[b].first; });
        typename Json::object_t sorted;
        sorted.reserve(members.size());
        for (const std::size_t index : order) sorted.emplace_back(entries[index].first, std::move(entries[index].second));
        members.swap(sorted);
    }
}

template <class Json>
std::string dump(const Json& value, int indent) {
    try {
        return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const nlohmann::json::type_error&) {
        throw CodecError("A string holds invalid UTF-8 and cannot be written as JSON");
    }
}

int indentFor(JsonStyle style) {
    return style == JsonStyle::compact ? -1 : 2;
}

}  // namespace

nlohmann::json parseJson(std::string_view text) {
    return parse<nlohmann::json>(text);
}

nlohmann::ordered_json parseOrderedJson(std::string_view text) {
    return parse<nlohmann::ordered_json>(text);
}

std::string encodeJson(const nlohmann::json& value, JsonStyle style) {
    if (containsBinary(value)) {
        nlohmann::json copy = value;
        prepareForWriting(copy, false);
        return dump(copy, indentFor(style));
    }
    return dump(value, indentFor(style));
}

std::string encodeJson(const nlohmann::ordered_json& value, JsonStyle style) {
    if (style == JsonStyle::prettySortedKeys || containsBinary(value)) {
        return encodeJson(nlohmann::ordered_json(value), style);
    }
    return dump(value, indentFor(style));
}

std::string encodeJson(nlohmann::ordered_json&& value, JsonStyle style) {
    prepareForWriting(value, style == JsonStyle::prettySortedKeys);
    return dump(value, indentFor(style));
}

}  // namespace torvane
