/*
 * Orders UTF-8 texts by the rules of the user's locale, either by comparing two directly or by
 * making byte keys to sort with. Both ways take the current locale on each call and fetch a
 * collator kept per thread, so no lock is needed. When ICU gives no collator, or fails on a text,
 * plain lowercased bytes stand in, so callers get an answer rather than an error.
 */
#include "Foundation/LocalizedComparison.hpp"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <unordered_map>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include "Foundation/Localization.hpp"

namespace torvane {
namespace {

// A collator serves one thread at a time, so every thread keeps its own, made again only when the
// user's locale changes.
struct ThreadCollator {
    std::string locale;
    std::unique_ptr<icu::Collator> collator;
};

// Returns the cached collator, or makes one for a new locale; null means ICU could not provide it.
// `cached` owns the result, so the pointer holds only until this thread asks with another locale.
// The cache check ignores `numeric`, so one cache must always be used with the same value of it.
// The cache is replaced only after each step succeeded, so a failure is tried again on the next
// call.
icu::Collator* makeCollator(ThreadCollator& cached, const std::string& locale, bool numeric) {
    if (cached.collator && cached.locale == locale) return cached.collator.get();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(locale.c_str()), status));
    if (U_FAILURE(status) || !collator) return nullptr;
    // Secondary strength: base letters and accents count, case does not.
    collator->setStrength(icu::Collator::SECONDARY);
    if (numeric) collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    if (U_FAILURE(status)) return nullptr;
    cached = ThreadCollator{locale, std::move(collator)};
    return cached.collator.get();
}

icu::Collator* collatorFor(const std::string& locale) {
    thread_local ThreadCollator cached;
    return makeCollator(cached, locale, false);
}

icu::Collator* numericCollatorFor(const std::string& locale) {
    // A cache apart from the one in `collatorFor`: sharing it would hand out a collator with the
    // wrong digit setting.
    thread_local ThreadCollator cached;
    return makeCollator(cached, locale, true);
}

// Skips the common start, then decides by the first differing byte; a text that is the start of
// the other comes first, so "Mail" sorts before "mailbox". The bytes go through `unsigned char`
// because `std::tolower` is undefined for negative values.
int asciiCaseInsensitiveCompare(std::string_view left, std::string_view right) {
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    const auto mismatch = std::ranges::mismatch(left, right, {}, lower, lower);
    if (mismatch.in1 == left.end()) return mismatch.in2 == right.end() ? 0 : -1;
    if (mismatch.in2 == right.end()) return 1;
    return lower(static_cast<unsigned char>(*mismatch.in1)) < lower(static_cast<unsigned char>(*mismatch.in2)) ? -1 : 1;
}

int compareWith(icu::Collator* collator, std::string_view left, std::string_view right) {
    if (!collator) return asciiCaseInsensitiveCompare(left, right);
    UErrorCode status = U_ZERO_ERROR;
    const auto result = collator->compareUTF8(icu::StringPiece(left.data(), static_cast<std::int32_t>(left.size())),
                                              icu::StringPiece(right.data(), static_cast<std::int32_t>(right.size())),
                                              status);
    if (U_FAILURE(status)) return asciiCaseInsensitiveCompare(left, right);
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

std::string asciiCaseInsensitiveKey(std::string_view text) {
    std::string key(text);
    for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Tries a 64-byte buffer first, which spares short names a second call. ICU returns the length the
// whole key needs, its final zero included, even when the buffer is too small. For a 90-byte key
// the first call returns 90, the buffer grows, the second call fills it, and 89 bytes remain.
std::string collatedKey(icu::Collator* collator, std::string_view text) {
    const auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    std::string key(64, '\0');
    auto length = collator->getSortKey(unicode, reinterpret_cast<std::uint8_t*>(key.data()), static_cast<std::int32_t>(key.size()));
    if (length <= 0) return asciiCaseInsensitiveKey(text);
    if (static_cast<std::size_t>(length) > key.size()) {
        key.resize(static_cast<std::size_t>(length));
        length = collator->getSortKey(unicode, reinterpret_cast<std::uint8_t*>(key.data()), length);
    }
    // The key ends in a zero byte, which orders nothing.
    key.resize(static_cast<std::size_t>(length > 0 ? length - 1 : 0));
    return key;
}

// The keys of the names sorted lately, per thread: the same app names are sorted again and again.
struct ThreadSortKeys {
    // At this size the whole cache is emptied, which bounds its memory without tracking which
    // names were used last.
    static constexpr std::size_t capacity = 4096;
    std::string locale;
    std::unordered_map<std::string, std::string> keys;
};

}  // namespace

// Returns one key per text, in the order given. Keys are comparable only with keys made under the
// same locale and in the same way, so those to be sorted together are best made in one call.
std::vector<std::string> localizedCaseInsensitiveSortKeys(const std::vector<std::string_view>& texts) {
    std::vector<std::string> keys;
    keys.reserve(texts.size());
    const std::string locale = currentLocaleIdentifier();
    icu::Collator* collator = collatorFor(locale);
    if (!collator) {
        for (const auto text : texts) keys.push_back(asciiCaseInsensitiveKey(text));
        return keys;
    }
    thread_local ThreadSortKeys cached;
    // Keys made under another locale follow another order; mixing them with new ones would spoil
    // the sort.
    if (cached.locale != locale) {
        cached.keys.clear();
        cached.locale = locale;
    }
    for (const auto text : texts) {
        std::string name(text);
        if (const auto found = cached.keys.find(name); found != cached.keys.end()) {
            keys.push_back(found->second);
            continue;
        }
        keys.push_back(collatedKey(collator, text));
        // Clearing here loses nothing for this call, since the keys handed out are copies already
        // in `keys`.
        if (cached.keys.size() >= ThreadSortKeys::capacity) cached.keys.clear();
        cached.keys.emplace(std::move(name), keys.back());
    }
    return keys;
}

std::string localizedCaseInsensitiveSortKey(std::string_view text) {
    // One text gives exactly one key, so `front` is valid; the move takes the string out before
    // the temporary vector is destroyed.
    return std::move(localizedCaseInsensitiveSortKeys({text}).front());
}

int localizedCaseInsensitiveCompare(std::string_view left, std::string_view right) {
    return compareWith(collatorFor(currentLocaleIdentifier()), left, right);
}

int localizedStandardCompare(std::string_view left, std::string_view right) {
    return compareWith(numericCollatorFor(currentLocaleIdentifier()), left, right);
}

}  // namespace torvane
