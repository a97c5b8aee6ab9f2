#include "Foundation/UserPerceivedCharacters.hpp"

#include <memory>

#include <unicode/ubrk.h>
#include <unicode/utext.h>

namespace torvane {
namespace {

struct BreakIteratorCloser {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
struct TextCloser {
    void operator()(UText* text) const { utext_close(text); }
};

// Calls `visit(begin, end)` with the byte range of each character; false when ICU cannot help, in
// which case every byte counts as one character (a text ICU cannot open is no text of ours).
template <typename Visit>
bool forEachCharacter(std::string_view utf8, Visit&& visit) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, TextCloser> text(
        utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status));
    if (U_FAILURE(status)) return false;
    std::unique_ptr<UBreakIterator, BreakIteratorCloser> iterator(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
    if (U_FAILURE(status)) return false;
    ubrk_setUText(iterator.get(), text.get(), &status);
    if (U_FAILURE(status)) return false;
    // With UTF-8 text the iterator's positions are byte offsets.
    int32_t begin = ubrk_first(iterator.get());
    for (int32_t end = ubrk_next(iterator.get()); end != UBRK_DONE; end = ubrk_next(iterator.get())) {
        visit(static_cast<std::size_t>(begin), static_cast<std::size_t>(end));
        begin = end;
    }
    return true;
}

}  // namespace

std::size_t userPerceivedCharacterCount(std::string_view utf8) {
    std::size_t count = 0;
    if (!forEachCharacter(utf8, [&](std::size_t, std::size_t) { ++count; })) return utf8.size();
    return count;
}

std::vector<std::string_view> userPerceivedCharacters(std::string_view utf8) {
    std::vector<std::string_view> characters;
    const bool split = forEachCharacter(
        utf8, [&](std::size_t begin, std::size_t end) { characters.push_back(utf8.substr(begin, end - begin)); });
    if (!split) {
        characters.clear();
        for (std::size_t index = 0; index < utf8.size(); ++index) characters.push_back(utf8.substr(index, 1));
    }
    return characters;
}

}  // namespace torvane
