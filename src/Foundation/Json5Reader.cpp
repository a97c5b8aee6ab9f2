/*
 * Parses JSON5 text by recursive descent straight into a JSON tree, with no separate token pass.
 * `parseDocument` reads one value with space around it, and `parseValue` picks the method for that
 * value from its first byte; objects and arrays call back into it. The methods share the byte
 * offset `pos_`: each starts at the first byte of its construct and leaves the offset just past
 * the last. The first problem throws a `CodecError` with a line and column, so no partial tree is
 * returned.
 */
#include "Foundation/Json5Reader.hpp"

#include <limits>
#include <string>

#include <fmt/format.h>

#include "Foundation/CodecError.hpp"
#include "Foundation/NumberText.hpp"
#include "Foundation/UnicodeClasses.hpp"
#include "Foundation/Utf8.hpp"

namespace torvane {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Requires a hex digit. Setting bit 0x20 turns capitals into small letters: 'F' (0x46) becomes 'f'
// (0x66), giving 5 + 10 = 15.
int hexValue(char c) {
    return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

bool isJson5WhiteSpace(char32_t c) {
    return c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0xFEFF || c == 0x2028 ||
           c == 0x2029 || unicode::isSpaceSeparator(c);
}

bool isLineTerminator(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

bool isIdentifierStart(char32_t c) {
    return c == '$' || c == '_' || unicode::isIdentifierStart(c);
}

bool isIdentifierPart(char32_t c) {
    return c == '$' || unicode::isIdentifierPart(c);
}

// A template so that the same grammar can fill either kind of JSON object. An instance parses one
// text once, since the offset and depth are not reset. It keeps only a view, so the text must
// outlive it.
template <class Json>
class Json5Parser {
public:
    explicit Json5Parser(std::string_view text) : text_(text) {}

    Json parseDocument() {
        skipSpace();
        Json value = parseValue();
        skipSpace();
        // Space has been skipped, so whatever is left is a second value or stray text.
        if (!atEnd()) {
            fail(pos_, fmt::format("Unexpected character {} after the end of the value", utf8::describe(peek())));
        }
        return value;
    }

private:
    // Takes a byte offset and works out line and column only here, so parsing itself need not
    // count lines.
    [[noreturn]] void fail(std::size_t offset, const std::string& reason) const {
        const auto position = utf8::positionAt(text_, offset);
        throw CodecError(reason, position.line, position.column);
    }

    [[noreturn]] void failUnexpected() const {
        if (atEnd()) {
            fail(pos_, "Unexpected end of input");
        }
        fail(pos_, fmt::format("Unexpected character {}", utf8::describe(peek())));
    }

    bool atEnd() const { return pos_ >= text_.size(); }
    // Must not be called at the end of the text; `startsWith` may be, where it finds an empty
    // rest.
    char byte() const { return text_[pos_]; }
    bool startsWith(std::string_view s) const { return text_.substr(pos_).starts_with(s); }

    // The character at the current position, which must not be the end.
    char32_t peek() const {
        std::size_t next = pos_;
        return decodeAt(next);
    }

    // Moves `offset` past the character. `start` is saved first so that an error points at the
    // character's first byte.
    char32_t decodeAt(std::size_t& offset) const {
        const std::size_t start = offset;
        const char32_t c = utf8::decode(text_, offset);
        if (c == utf8::invalid) {
            fail(start, "Invalid UTF-8");
        }
        return c;
    }

    char32_t take() { return decodeAt(pos_); }

    // Skips white space and comments in any mixture. The common ASCII spaces are tested as bytes,
    // and the full decode happens only when those and the comment openers do not match.
    void skipSpace() {
        while (!atEnd()) {
            const char c = byte();
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                ++pos_;
            } else if (c == '/' && startsWith("//")) {
                pos_ += 2;
                // Stops in front of the line terminator, which the outer loop then skips as white
                // space.
                while (!atEnd() && !isLineTerminator(peek())) {
                    take();
                }
            } else if (c == '/' && startsWith("/*")) {
                const std::size_t start = pos_;
                pos_ += 2;
                while (!startsWith("*/")) {
                    if (atEnd()) {
                        fail(start, "Unterminated comment");
                    }
                    take();
                }
                pos_ += 2;
            } else if (std::size_t next = pos_; isJson5WhiteSpace(decodeAt(next))) {
                pos_ = next;
            } else {
                return;
            }
        }
    }

    Json parseValue() {
        if (atEnd()) {
            failUnexpected();
        }
        const char c = byte();
        if (c == '{') {
            return parseObject();
        }
        if (c == '[') {
            return parseArray();
        }
        if (c == '"' || c == '\'') {
            return Json(parseString());
        }
        // 'I' and 'N' go to the number parser for Infinity and NaN, so this test must come before
        // the one for identifiers.
        if (isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'I' || c == 'N') {
            return parseNumber();
        }
        if (isIdentifierStart(peek())) {
            const std::size_t start = pos_;
            // Reads the whole word before comparing, so "trueish" is an error and not `true`
            // followed by leftovers.
            const std::string word = readWord();
            if (word == "true" || word == "false") {
                return Json(word == "true");
            }
            if (word == "null") {
                return Json(nullptr);
            }
            fail(start, fmt::format("Invalid value '{}'", word));
        }
        failUnexpected();
    }

    // A run of identifier characters, for keywords and for naming a stray word in a message.
    std::string readWord() {
        const std::size_t start = pos_;
        while (!atEnd() && isIdentifierPart(peek())) {
            take();
        }
        return utf8::shortened(text_.substr(start, pos_ - start));
    }

    // Steps over an opening bracket after counting it, so the error for excessive depth points at
    // that bracket. The limit also bounds the recursion. Each container lowers the count when it
    // closes, so siblings do not add up: [[],[]] reaches depth 2.
    void enter() {
        if (++depth_ > kMaxNestingDepth) {
            fail(pos_, fmt::format("Values are nested more than {} levels deep", kMaxNestingDepth));
        }
        ++pos_;
    }

    // After a comma the loop returns to the check for '}', which is how a trailing comma is
    // allowed; a comma with no member before it, as in "{,}", fails in `parseKey`.
    Json parseObject() {
        enter();
        Json object = Json::object();
        while (true) {
            skipSpace();
            if (!atEnd() && byte() == '}') {
                break;
            }
            std::string key = parseKey();
            skipSpace();
            if (atEnd() || byte() != ':') {
                failExpected("Expected ':' after an object key");
            }
            ++pos_;
            skipSpace();
            // The right side of an assignment is evaluated first, so the value is complete before
            // its key is inserted. A repeated key replaces the earlier value.
            object[std::move(key)] = parseValue();
            skipSpace();
            if (!atEnd() && byte() == ',') {
                ++pos_;
                continue;
            }
            if (atEnd() || byte() != '}') {
                failExpected("Expected ',' or '}' after an object member");
            }
            break;
        }
        ++pos_;
        --depth_;
        return object;
    }

    // Follows the same comma rule as `parseObject`: "[1,]" has one element, while "[,]" fails in
    // `parseValue`.
    Json parseArray() {
        enter();
        Json array = Json::array();
        while (true) {
            skipSpace();
            if (!atEnd() && byte() == ']') {
                break;
            }
            array.push_back(parseValue());
            skipSpace();
            if (!atEnd() && byte() == ',') {
                ++pos_;
                continue;
            }
            if (atEnd() || byte() != ']') {
                failExpected("Expected ',' or ']' after an array element");
            }
            break;
        }
        ++pos_;
        --depth_;
        return array;
    }

    // Lets a text that breaks off be reported as ending too early, whichever character was wanted.
    [[noreturn]] void failExpected(const std::string& reason) const {
        if (atEnd()) {
            failUnexpected();
        }
        fail(pos_, reason);
    }

    // Accepts a quoted string or a bare identifier. Keywords are not special here, so `null` can
    // be a key.
    std::string parseKey() {
        if (atEnd()) {
            failUnexpected();
        }
        if (byte() == '"' || byte() == '\'') {
            return parseString();
        }
        std::string key;
        bool first = true;
        while (!atEnd()) {
            const std::size_t start = pos_;
            char32_t c = 0;
            if (byte() == '\\') {
                ++pos_;
                if (atEnd() || byte() != 'u') {
                    fail(start, "Invalid escape sequence in an object key");
                }
                ++pos_;
                c = readHex(4, start);
                if (!(first ? isIdentifierStart(c) : isIdentifierPart(c))) {
                    fail(start, "Invalid escape sequence in an object key");
                }
            } else {
                c = peek();
                if (!(first ? isIdentifierStart(c) : isIdentifierPart(c))) {
                    break;
                }
                take();
            }
            utf8::append(key, c);
            first = false;
        }
        // Still set only when no character was accepted, so an empty bare key is an error.
        if (first) {
            failExpected("Expected an object key");
        }
        return key;
    }

    // Needs exactly `count` digits and points errors at the start of the escape. Each digit shifts
    // the value by four bits: "41" gives 4 * 16 + 1 = 65, the letter A.
    char32_t readHex(int count, std::size_t escapeStart) {
        char32_t value = 0;
        for (int i = 0; i < count; ++i) {
            if (atEnd() || !isHexDigit(byte())) {
                fail(escapeStart, "Invalid escape sequence");
            }
            value = value * 16 + static_cast<char32_t>(hexValue(byte()));
            ++pos_;
        }
        return value;
    }

    // The opening quote decides which one closes the string, so the other kind can appear inside
    // unescaped. Errors for a missing end point at the opening quote, not at the place where the
    // text ran out.
    std::string parseString() {
        const std::size_t start = pos_;
        const char quote = byte();
        ++pos_;
        std::string out;
        while (true) {
            // Copy plain ASCII runs at once; everything else goes one character at a time.
            const std::size_t runStart = pos_;
            while (!atEnd()) {
                const auto c = static_cast<unsigned char>(byte());
                if (c == static_cast<unsigned char>(quote) || c == '\\' || c == '\n' || c == '\r' || c >= 0x80) {
                    break;
                }
                ++pos_;
            }
            out.append(text_.substr(runStart, pos_ - runStart));
            if (atEnd()) {
                fail(start, "Unterminated string");
            }
            const char c = byte();
            if (c == quote) {
                ++pos_;
                return out;
            }
            // A raw line break ends the string as an error; a string continues on the next line
            // only through a backslash.
            if (c == '\n' || c == '\r') {
                fail(start, "Unterminated string");
            }
            if (c == '\\') {
                readEscape(out, start);
            } else {
                utf8::append(out, take());
            }
        }
    }

    // Starts at the backslash. `start` marks it for errors in the escape itself, while
    // `stringStart` serves for a text that ends right after it.
    void readEscape(std::string& out, std::size_t stringStart) {
        const std::size_t start = pos_;
        ++pos_;
        if (atEnd()) {
            fail(stringStart, "Unterminated string");
        }
        const char c = byte();
        ++pos_;
        switch (c) {
        case 'b': out.push_back('\b'); return;
        case 'f': out.push_back('\f'); return;
        case 'n': out.push_back('\n'); return;
        case 'r': out.push_back('\r'); return;
        case 't': out.push_back('\t'); return;
        case 'v': out.push_back('\v'); return;
        // An escaped line break adds nothing to the string, and a CR LF pair counts as one break.
        case '\n': return;
        case '\r':
            if (!atEnd() && byte() == '\n') {
                ++pos_;
            }
            return;
        case '0':
            // `\0` is taken only when no digit follows, so "\01" is refused and not read as a zero
            // character and a 1.
            if (!atEnd() && isDigit(byte())) {
                fail(start, "Invalid escape sequence");
            }
            out.push_back('\0');
            return;
        // The number is a code point, not a raw byte: `\xE9` is added as the UTF-8 form of U+00E9.
        case 'x': utf8::append(out, readHex(2, start)); return;
        case 'u': utf8::append(out, readUnicodeEscape(start)); return;
        default: break;
        }
        if (isDigit(c)) {
            fail(start, "Invalid escape sequence");
        }
        // Any other character stands for itself; an escaped U+2028 or U+2029 continues the line.
        --pos_;
        const char32_t escaped = take();
        if (escaped != 0x2028 && escaped != 0x2029) {
            utf8::append(out, escaped);
        }
    }

    // Joins a surrogate pair into one code point and refuses either half alone. For D83D and DE00
    // the sum is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    char32_t readUnicodeEscape(std::size_t start) {
        const char32_t unit = readHex(4, start);
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            fail(start, "Unpaired surrogate in a Unicode escape");
        }
        if (unit < 0xD800 || unit > 0xDBFF) {
            return unit;
        }
        if (!startsWith("\\u")) {
            fail(start, "Unpaired surrogate in a Unicode escape");
        }
        pos_ += 2;
        // `pos_ - 2` is the second escape's backslash, so bad digits there are reported at that
        // escape.
        const char32_t low = readHex(4, pos_ - 2);
        if (low < 0xDC00 || low > 0xDFFF) {
            fail(start, "Unpaired surrogate in a Unicode escape");
        }
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }

    // Reads the sign apart from the digits and passes it on as a flag, so "+5" needs no special
    // case later. It stops at the first character that cannot belong to the number; the caller
    // then rejects "12abc" at the 'a'.
    Json parseNumber() {
        const std::size_t start = pos_;
        bool negative = false;
        if (byte() == '+' || byte() == '-') {
            negative = byte() == '-';
            ++pos_;
        }
        if (!atEnd() && (byte() == 'I' || byte() == 'N')) {
            const std::string word = readWord();
            if (word == "Infinity") {
                return Json(negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
            }
            if (word == "NaN") {
                return Json(std::numeric_limits<double>::quiet_NaN());
            }
            fail(start, fmt::format("Invalid value '{}'", utf8::shortened(text_.substr(start, pos_ - start))));
        }
        // Has to be tried before the decimal digits, which would take the 0 and stop at the 'x'.
        if (startsWith("0x") || startsWith("0X")) {
            pos_ += 2;
            const std::size_t digitsStart = pos_;
            while (!atEnd() && isHexDigit(byte())) {
                ++pos_;
            }
            if (pos_ == digitsStart) {
                fail(start, "Invalid number");
            }
            return integerNumber(text_.substr(digitsStart, pos_ - digitsStart), 16, negative).toJson<Json>();
        }
        const std::size_t digitsStart = pos_;
        const std::size_t integerDigits = skipDigits();
        // A single 0 is fine, as in "0.5", but "012" is refused.
        if (integerDigits > 1 && text_[digitsStart] == '0') {
            fail(start, "Leading zeros are not allowed in numbers");
        }
        bool isInteger = true;
        if (!atEnd() && byte() == '.') {
            ++pos_;
            isInteger = false;
            // Digits are needed on at least one side of the point: "5." and ".5" pass, "." does
            // not.
            if (skipDigits() == 0 && integerDigits == 0) {
                fail(start, "Invalid number");
            }
        } else if (integerDigits == 0) {
            fail(start, "Invalid number");
        }
        if (!atEnd() && (byte() == 'e' || byte() == 'E')) {
            ++pos_;
            // An exponent makes the number a double even when its value is whole, so 1e3 does not
            // go through `integerNumber`.
            isInteger = false;
            if (!atEnd() && (byte() == '+' || byte() == '-')) {
                ++pos_;
            }
            if (skipDigits() == 0) {
                fail(start, "Invalid number");
            }
        }
        const std::string_view digits = text_.substr(digitsStart, pos_ - digitsStart);
        if (isInteger) {
            return integerNumber(digits, 10, negative).toJson<Json>();
        }
        return Json(decimalToDouble(digits, negative));
    }

    std::size_t skipDigits() {
        const std::size_t start = pos_;
        while (!atEnd() && isDigit(byte())) {
            ++pos_;
        }
        return pos_ - start;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    // Containers open at this moment; `enter` raises it, and a closing bracket lowers it.
    std::size_t depth_ = 0;
};

}  // namespace

// Object members end up sorted by key, because that is how `nlohmann::json` stores them.
nlohmann::json parseJson5(std::string_view text) {
    return Json5Parser<nlohmann::json>(text).parseDocument();
}

// Keeps object members in the order in which their keys first appear in the text.
nlohmann::ordered_json parseOrderedJson5(std::string_view text) {
    return Json5Parser<nlohmann::ordered_json>(text).parseDocument();
}

}  // namespace torvane
