#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// Texts as searches compare them. Both are UTF-8 and safe to call from any thread.

// Lower case, without diacritics, full-width and half-width forms as their ordinary forms, and in
// composed form: "Café" and "ｃａｆｅ" both give "cafe". Plain ASCII skips ICU altogether.
std::string foldedForSearch(std::string_view text);

// The canonically composed form (NFC): texts that are the same to a reader become the same bytes,
// so comparing the bytes compares them by code point.
std::string canonicallyComposed(std::string_view text);

// The runs of letters, marks and digits (Unicode categories L, M and N), in order; every other
// character separates them. "Notes & Reminders" gives "Notes" and "Reminders".
std::vector<std::string_view> alphanumericWords(std::string_view text);

}  // namespace torvane
