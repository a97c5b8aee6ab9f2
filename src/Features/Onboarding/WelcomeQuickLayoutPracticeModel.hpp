#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Features/Onboarding/WelcomePracticeProgressItem.hpp"
#include "Features/Shared/SymbolImageSource.hpp"
#include "Features/Switching/AppSwitchCoordinatorActivity.hpp"
#include "Platform/Hotkeys/LayoutPlacementActionKey.hpp"

namespace torvane {

// The welcome's Quick Layout practice on the settings window itself: send it to the left half,
// maximize it, restore its size. The raw value of a step is the index of its progress tile.
enum class WelcomeQuickLayoutPracticeStep { moveLeft = 0, maximize = 1, restore = 2, complete = 3 };
std::optional<WelcomeQuickLayoutPracticeStep> welcomeQuickLayoutPracticeStep(int rawValue);

// Which input of one Quick Layout gesture comes next; the raw value is the index of its input box.
enum class WelcomeQuickLayoutInputPhase { pressHyper = 0, pressAction = 1, release = 2 };
std::optional<WelcomeQuickLayoutInputPhase> welcomeQuickLayoutInputPhase(int rawValue);

// What the practice page does with the window after one activity.
enum class WelcomeQuickLayoutPracticeOutcome {
    none,
    // The window reached the left half: the page's reset task puts it back and moves on.
    awaitWindowReset,
    // A placement the step did not ask for (or one before the step's key): the window goes back at once.
    resetWindow,
};

// The state of one input box.
enum class WelcomeQuickLayoutInputState { complete, current, upcoming };

struct WelcomeQuickLayoutInputItem {
    std::string id;
    // An English text the views localize.
    std::string title;
    SymbolImageSource symbol;

    bool operator==(const WelcomeQuickLayoutInputItem&) const = default;
};

// The practice's state, advanced only by the switching hub's activity feed, one activity at a
// time; each activity says what the page must do with the window. A plain value the page owns.
struct WelcomeQuickLayoutPracticeModel {
    WelcomeQuickLayoutPracticeStep step = WelcomeQuickLayoutPracticeStep::moveLeft;
    WelcomeQuickLayoutInputPhase inputPhase = WelcomeQuickLayoutInputPhase::pressHyper;
    // From the window reaching the left half until the page has put it back: every activity is ignored.
    bool isWaitingForWindowReset = false;

    // Where a page opened on a practice the user already finished starts.
    static WelcomeQuickLayoutPracticeModel finished() {
        return {WelcomeQuickLayoutPracticeStep::complete, WelcomeQuickLayoutInputPhase::pressHyper, false};
    }

    WelcomeQuickLayoutPracticeOutcome handle(const AppSwitchCoordinatorActivity::Kind& activity);
    // The page has put the window back after the left half: on to maximizing.
    void finishWindowReset();
    // Back to an earlier step (a done tile was chosen); a later or the same step changes nothing.
    void returnToStep(WelcomeQuickLayoutPracticeStep target);
    // The gesture starts over (the page lost the window or the focus); a complete practice stays so.
    void interrupt();

    // The index of the current input box: every box counts as done while the window is put back
    // and once the practice is complete.
    std::size_t currentInputIndex() const;
    WelcomeQuickLayoutInputState inputState(std::size_t index) const;

    // The three tiles of the practice: "Left", "Maximize", "Restore".
    static const std::vector<WelcomePracticeProgressItem>& progressItems();

    bool operator==(const WelcomeQuickLayoutPracticeModel&) const = default;
};

// The input boxes of a step: hold Hyper, the step's key, let go; a complete practice has one box.
// Maximizing and restoring name the layout action key the settings configure (Shift, Right Shift
// or a key of its own), the key Quick Layout waits for.
std::vector<WelcomeQuickLayoutInputItem> welcomeQuickLayoutInputItems(WelcomeQuickLayoutPracticeStep step,
                                                                      const LayoutPlacementActionKey& actionKey = {});

}  // namespace torvane
