// Writes a fuzz target's seed corpus from the project's own files, at build time:
//
//     torvane_fuzz_seeds <output folder> <file or folder>...
//
// A C++ source gives every string literal in it (adjacent literals joined, escapes and raw
// strings read as the compiler reads them), so the samples the tests feed their parsers seed the
// fuzzer; any other file is taken whole, and a folder gives each file in it. Each seed is named
// after a hash of its bytes, so repeats collapse; seeds shorter than `minimumLength` are left out.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Counted in bytes after the escapes are decoded, so the eight characters \x41\x42 make two bytes
// and are dropped.
constexpr std::size_t minimumLength = 4;

// The scanner asks this about the character before a quote or a prefix letter, to tell a token's
// start from the middle of a name or number.
bool isIdentifierCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Gives -1 for anything else, which the escape loops use as their stop test.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The lead byte carries the top bits and each following byte six more. For 0x20AC, the third case
// gives 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, the bytes E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Reads C++ source and collects its string literals.
class LiteralScanner {
public:
    explicit LiteralScanner(std::string_view source) : source_(source) {}

    // Consumes the source, so a second call finds nothing. Comments and character literals are
    // tried before strings, because a quote inside them would otherwise open a literal and put
    // every later one out of step.
    std::vector<std::string> literals() {
        std::vector<std::string> found;
        while (position_ < source_.size()) {
            if (skipCommentOrCharacter()) continue;
            if (atIncludeLine()) continue;
            auto literal = readLiteral();
            if (!literal) {
                ++position_;
                continue;
            }
            // Adjacent literals are one string.
            for (;;) {
                // Kept because looking for the next literal moves past blanks and comments. When
                // none follows, scanning resumes right behind the last one. A macro name between
                // two literals ends the run, so they stay two strings.
                const std::size_t before = position_;
                skipBlanksAndComments();
                auto next = readLiteral();
                if (!next) {
                    position_ = before;
                    break;
                }
                *literal += *next;
            }
            found.push_back(std::move(*literal));
        }
        return found;
    }

private:
    // Near the end substr gives fewer characters and the comparison fails. position_ must not be
    // past the end here, as substr throws then.
    bool at(std::string_view text) const { return source_.substr(position_, text.size()) == text; }

    // Returns true when it moved position_ past something, and false with position_ unchanged.
    bool skipCommentOrCharacter() {
        if (at("//")) {
            const auto end = source_.find('\n', position_);
            position_ = end == std::string_view::npos ? source_.size() : end + 1;
            return true;
        }
        if (at("/*")) {
            const auto end = source_.find("*/", position_ + 2);
            position_ = end == std::string_view::npos ? source_.size() : end + 2;
            return true;
        }
        if (source_[position_] == '\'' && (position_ == 0 || !isIdentifierCharacter(source_[position_ - 1]))) {
            // A character literal ('"' must not start a string); digit separators (1'000) are not.
            ++position_;
            while (position_ < source_.size() && source_[position_] != '\'') {
                // A backslash takes the next character with it, so in '\'' the middle quote does
                // not end the literal.
                position_ += source_[position_] == '\\' ? 2 : 1;
            }
            ++position_;
            return true;
        }
        return false;
    }

    // A quoted header name looks like a string but is no sample, so the rest of the line is
    // dropped with it.
    bool atIncludeLine() {
        if (!at("#include")) return false;
        const auto end = source_.find('\n', position_);
        position_ = end == std::string_view::npos ? source_.size() : end + 1;
        return true;
    }

    void skipBlanksAndComments() {
        for (;;) {
            while (position_ < source_.size() && (source_[position_] == ' ' || source_[position_] == '\t' ||
                                                  source_[position_] == '\n' || source_[position_] == '\r')) {
                ++position_;
            }
            // Only comments get through this test, so a character literal ends the gap and with it
            // the run of adjacent strings.
            if (at("//") || at("/*")) {
                skipCommentOrCharacter();
                continue;
            }
            return;
        }
    }

    // A literal starting here, with its encoding prefix (u8, u, U, L) and R for raw strings.
    std::optional<std::string> readLiteral() {
        std::size_t start = position_;
        // A letter that ends a longer name, such as the R of VAR, is not a prefix.
        if (start > 0 && isIdentifierCharacter(source_[start - 1])) return std::nullopt;
        // "u8" has to come before "u": with "u" first, start would stop at the 8, no quote would
        // be found there, and the literal would be missed. The prefix is then forgotten, so L"ab"
        // gives two plain bytes.
        for (const std::string_view prefix : {"u8", "u", "U", "L"}) {
            if (source_.substr(start, prefix.size()) == prefix) {
                start += prefix.size();
                break;
            }
        }
        const bool raw = start < source_.size() && source_[start] == 'R';
        if (raw) ++start;
        if (start >= source_.size() || source_[start] != '"') return std::nullopt;
        // position_ moves only once a quote is seen. For a word like url, which merely begins like
        // a prefix, it stays put and the caller steps on by one.
        position_ = start + 1;
        return raw ? readRaw() : readEscaped();
    }

    // Starts just behind the opening quote. What stands before the parenthesis is the delimiter:
    // for R"x(a)")x" the closing text is )x" and the result is a)", with the inner )" kept.
    // Backslashes are copied as they are.
    std::optional<std::string> readRaw() {
        const auto open = source_.find('(', position_);
        if (open == std::string_view::npos) return std::nullopt;
        const std::string close = ")" + std::string(source_.substr(position_, open - position_)) + "\"";
        const auto end = source_.find(close, open + 1);
        if (end == std::string_view::npos) return std::nullopt;
        std::string text(source_.substr(open + 1, end - open - 1));
        position_ = end + close.size();
        return text;
    }

    std::optional<std::string> readEscaped() {
        std::string text;
        while (position_ < source_.size() && source_[position_] != '"') {
            const char c = source_[position_++];
            if (c != '\\' || position_ >= source_.size()) {
                text += c;
                continue;
            }
            const char escape = source_[position_++];
            switch (escape) {
                case 'n': text += '\n'; break;
                case 't': text += '\t'; break;
                case 'r': text += '\r'; break;
                case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
                    int value = escape - '0';
                    // At most three octal digits belong to the escape: \1012 gives 1, 8, then 65,
                    // the letter A, and the 2 stays ordinary text.
                    for (int count = 1; count < 3 && position_ < source_.size() && source_[position_] >= '0' &&
                                        source_[position_] <= '7';
                         ++count) {
                        value = value * 8 + (source_[position_++] - '0');
                    }
                    text += static_cast<char>(value);
                    break;
                }
                case 'x': {
                    int value = 0;
                    // Hex escapes have no digit limit, so this takes every hex digit that follows.
                    // Since each literal is decoded before it is joined, "\x41" "BC" gives ABC;
                    // joining the source text first would read \x41BC as one escape.
                    while (position_ < source_.size() && hexDigit(source_[position_]) >= 0) {
                        value = value * 16 + hexDigit(source_[position_++]);
                    }
                    text += static_cast<char>(value);
                    break;
                }
                case 'u': case 'U': {
                    std::uint32_t value = 0;
                    const int digits = escape == 'u' ? 4 : 8;
                    for (int count = 0; count < digits && position_ < source_.size() && hexDigit(source_[position_]) >= 0;
                         ++count) {
                        value = value * 16 + static_cast<std::uint32_t>(hexDigit(source_[position_++]));
                    }
                    appendUtf8(text, value);
                    break;
                }
                case 'a': text += '\a'; break;
                case 'b': text += '\b'; break;
                case 'f': text += '\f'; break;
                case 'v': text += '\v'; break;
                default: text += escape;  // \\ \" \' \?
            }
        }
        ++position_;  // the closing quote
        return text;
    }

    // Only a view: the text passed in must outlive the scanner, as contents does in seedFrom.
    std::string_view source_;
    std::size_t position_ = 0;
};

// A file that cannot be opened gives an empty string, which is too short to become a seed.
std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The comparison is exact, so a file ending in .cc or .CPP is taken whole.
bool isCppSource(const fs::path& file) {
    const auto extension = file.extension();
    return extension == ".cpp" || extension == ".hpp" || extension == ".h";
}

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : bytes) {
        // The cast matters where char is signed: a byte such as 0xE9 would otherwise widen to a
        // negative number and flip the upper bits of the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

void writeSeed(const fs::path& folder, std::string_view seed) {
    if (seed.size() < minimumLength) return;
    // Sixteen hex digits, padded with zeros, and the terminator.
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(fnv1a(seed)));
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
}

void seedFrom(const fs::path& folder, const fs::path& input) {
    if (fs::is_directory(input)) {
        // Goes down into subfolders too. The order of entries does not matter, because a seed's
        // name depends on its bytes alone.
        for (const auto& entry : fs::directory_iterator(input)) seedFrom(folder, entry.path());
        return;
    }
    const std::string contents = contentsOf(input);
    if (!isCppSource(input)) {
        writeSeed(folder, contents);
        return;
    }
    for (const auto& literal : LiteralScanner(contents).literals()) writeSeed(folder, literal);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> <file or folder>...\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    // Deletes everything in the output folder, so seeds of strings since removed from the sources
    // do not linger. The folder must hold nothing else, and no input may lie inside it.
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (int index = 2; index < argc; ++index) {
        // A mistyped input fails the build step instead of quietly giving a smaller corpus. Seeds
        // already written stay.
        if (!fs::exists(argv[index])) {
            std::fprintf(stderr, "%s: no such file: %s\n", argv[0], argv[index]);
            return 1;
        }
        seedFrom(folder, argv[index]);
    }
    return 0;
}
