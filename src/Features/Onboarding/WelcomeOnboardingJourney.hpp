#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Settings/RawValueEnum.hpp"

namespace torvane {

// The five pages of the welcome, in the order the user meets them.
enum class WelcomeOnboardingPage { intro, hyperSetup, firstShortcut, windows, ready };

template <>
struct EnumCases<WelcomeOnboardingPage> {
    static constexpr std::array all{WelcomeOnboardingPage::intro, WelcomeOnboardingPage::hyperSetup,
                                    WelcomeOnboardingPage::firstShortcut, WelcomeOnboardingPage::windows,
                                    WelcomeOnboardingPage::ready};
};

constexpr int rawValue(WelcomeOnboardingPage page) { return static_cast<int>(page); }
// The page of a raw value from 0 to 4; none outside.
std::optional<WelcomeOnboardingPage> welcomeOnboardingPage(int rawValue);
// The English name of the page, for the page indicator and for assistive technologies: "Welcome",
// "Hyper", "Shortcut", "Windows", "Ready".
std::string_view title(WelcomeOnboardingPage page);
// The "stage" of the welcome's signals: "intro", "hyperSetup", "firstShortcut", "windows", "ready".
std::string_view telemetryStage(WelcomeOnboardingPage page);
// The page before; none for the first.
std::optional<WelcomeOnboardingPage> previous(WelcomeOnboardingPage page);

// Which way the latest page change went; the page transition slides accordingly.
enum class WelcomePracticeNavigationDirection { forward, backward };

// The app shortcut the user made and pressed in the first-shortcut practice.
struct WelcomeAppShortcutSummary {
    std::string appID;
    std::string appName;
    std::string shortcutText;

    bool operator==(const WelcomeAppShortcutSummary&) const = default;
};

// Where the user is in the welcome and what they did on the way. Lives only as long as the
// welcome is shown: a new welcome starts again at the intro.
struct WelcomeOnboardingJourney {
    WelcomeOnboardingPage page = WelcomeOnboardingPage::intro;
    WelcomePracticeNavigationDirection navigationDirection = WelcomePracticeNavigationDirection::forward;
    std::optional<WelcomeAppShortcutSummary> shortcutSummary;
    bool skippedShortcutPractice = false;
    bool completedWindowPractice = false;
    bool skippedWindowFeatures = false;

    // One page on; nothing changes on the last page, the direction included.
    void advance();
    // One page back; nothing changes on the first page.
    void goBack();

    bool operator==(const WelcomeOnboardingJourney&) const = default;
};

}  // namespace torvane
