#pragma once

namespace torvane::unicode {

// Letters (Lu, Ll, Lt, Lm, Lo) and letter numbers (Nl): what may start an identifier name.
bool isIdentifierStart(char32_t codepoint);
// Further characters of an identifier name: the above plus marks (Mn, Mc), decimal digits (Nd),
// connector punctuation (Pc) and the zero-width (non-)joiners.
bool isIdentifierPart(char32_t codepoint);
// The space separators (Zs).
bool isSpaceSeparator(char32_t codepoint);

}  // namespace torvane::unicode
