#include "Foundation/LocalizedComparison.hpp"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include "Foundation/Localization.hpp"

namespace torvane {
namespace {

// A collator serves one thread at a time, so every thread keeps its own, made again only when the
// user's locale changes.
struct ThreadCollator {
    std::string locale;
    std::unique_ptr<icu::Collator> collator;
};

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
    thread_local ThreadCollator cached;
    return makeCollator(cached, locale, true);
}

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

}  // namespace

int localizedCaseInsensitiveCompare(std::string_view left, std::string_view right) {
    return compareWith(collatorFor(currentLocaleIdentifier()), left, right);
}

int localizedStandardCompare(std::string_view left, std::string_view right) {
    return compareWith(numericCollatorFor(currentLocaleIdentifier()), left, right);
}

}  // namespace torvane
