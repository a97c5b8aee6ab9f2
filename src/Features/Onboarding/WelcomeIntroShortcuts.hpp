#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Applications/RunningAppSnapshot.hpp"

namespace torvane {

// One example of the intro page: a running app and the letter it would get. Nothing of it is saved
// or registered; the page only shows it.
struct WelcomeIntroShortcut {
    RunningAppSnapshot app;
    // One upper-case letter, A to Z.
    char key = 'A';

    // The app's `RunningAppSnapshot::id`.
    std::string id() const { return app.id(); }
    bool operator==(const WelcomeIntroShortcut&) const = default;
};

// At most this many examples stand in the intro's row.
inline constexpr std::size_t welcomeIntroShortcutLimit = 5;
// The program's own apps (every build variant) never stand in the row.
inline constexpr std::string_view welcomeIntroOwnBundleIdentifierPrefix = "dev.brandvik.Torvane";

// An app name's letters in order of preference: the first letter of each word, then every letter
// of every word, without repeats. Accents and full-width forms count as their plain letters; words
// are the runs of A to Z, so digits, punctuation and other scripts only separate them.
// "Visual Studio Code" gives V S C I U A L T D O E.
std::vector<char> welcomeIntroLetterCandidates(std::string_view appName);

// The examples of the apps in order, one per app identity (bundle path, else bundle identifier,
// else process), each with its first letter not taken yet, else the first free letter of A to Z;
// an app finds none when all 26 are taken. At most `limit` examples.
std::vector<WelcomeIntroShortcut> makeWelcomeIntroShortcuts(const std::vector<RunningAppSnapshot>& apps, std::size_t limit);

// The intro's row: the running apps in catalog order, without the program itself, up to the limit.
std::vector<WelcomeIntroShortcut> welcomeIntroShortcuts(const std::vector<RunningAppSnapshot>& runningApps);

// The example featured after `current` (after the last comes the first; the first too when
// `current` is not among them); none without examples.
std::optional<std::string> nextWelcomeIntroSelection(const std::vector<WelcomeIntroShortcut>& shortcuts,
                                                     const std::optional<std::string>& current);

}  // namespace torvane
