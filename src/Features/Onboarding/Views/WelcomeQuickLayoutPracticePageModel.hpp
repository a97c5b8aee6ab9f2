#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>

#include "Features/Onboarding/WelcomeOnboardingJourney.hpp"
#include "Features/Onboarding/WelcomeQuickLayoutPracticeModel.hpp"
#include "Features/Switching/AppSwitchCoordinatorActivity.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Geometry.hpp"
#include "Foundation/Subscription.hpp"

namespace torvane {

// The windows page's Quick Layout practice on the settings window itself: it follows the switching
// hub's activities while that window is the key window, feeds them to the practice, and puts the
// window back where it was after the left half, after a wrong placement and when the page goes
// away. Every value the practice views show comes from here. Main thread.
class WelcomeQuickLayoutPracticePageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings scene.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QStringList progressTitles READ progressTitles CONSTANT)
    // The progress's current tile: the step's raw value (3, past the tiles, once complete).
    Q_PROPERTY(int progressIndex READ progressIndex NOTIFY changed)
    Q_PROPERTY(bool allowsCompletedSelection READ allowsCompletedSelection NOTIFY changed)
    // "moveLeft", "maximize", "restore" or "complete": what identifies the card.
    Q_PROPERTY(QString step READ step NOTIFY changed)
    Q_PROPERTY(QString cardTitle READ cardTitle NOTIFY changed)
    Q_PROPERTY(QString cardInstruction READ cardInstruction NOTIFY changed)
    // The step's input boxes, each {id, title, symbol, symbolIsAsset, state, stateText}: state is
    // "complete", "current" or "upcoming"; a complete box shows the check mark.
    Q_PROPERTY(QVariantList inputs READ inputs NOTIFY changed)
    Q_PROPERTY(int currentInputIndex READ currentInputIndex NOTIFY changed)
    // The practice runs (the page is active and not putting the window back): the current box pulses.
    Q_PROPERTY(bool isInputActive READ isInputActive NOTIFY changed)
    // "forward" or "backward": the direction of the last step change, for the card's transition.
    Q_PROPERTY(QString navigationDirection READ navigationDirection NOTIFY changed)
    Q_PROPERTY(bool reducesMotion READ reducesMotion WRITE setReducesMotion NOTIFY changed)

public:
    // What the practice works with besides its clock and its host: the settings window, Quick
    // Layout's activities and the screen reader.
    struct Services {
        // The hub's activity feed: the handler gets each new activity.
        std::function<Subscription(std::function<void(const AppSwitchCoordinatorActivity&)>)> observeActivity;
        // Whether the settings window exists and is the key window, and its frame.
        std::function<bool()> isPracticeWindowKey;
        std::function<std::optional<Rect>()> practiceWindowFrame;
        // Puts the settings window at that frame (animated or not) and brings it to the front.
        std::function<void(const Rect&, bool animated)> putPracticeWindowBack;
        std::function<void()> dismissQuickLayout;
        // Speaks a text to the screen reader.
        std::function<void(const std::string&)> announce;
        // The layout action key the settings configure, which the texts name; Shift without it.
        std::function<LayoutPlacementActionKey()> actionKey;
    };
    struct Dependencies {
        // The window reset's waits run on it.
        Clock& clock;
        Services services;
        // Told whether the practice is complete (the host's windows page).
        std::function<void(bool)> onCompletionChange;
    };

    WelcomeQuickLayoutPracticePageModel(Dependencies dependencies, bool completedBefore, QObject* parent = nullptr);
    ~WelcomeQuickLayoutPracticePageModel() override;
    WelcomeQuickLayoutPracticePageModel(const WelcomeQuickLayoutPracticePageModel&) = delete;
    WelcomeQuickLayoutPracticePageModel& operator=(const WelcomeQuickLayoutPracticePageModel&) = delete;

    QString title() const;
    QString subtitle() const;
    QStringList progressTitles() const;
    int progressIndex() const { return static_cast<int>(practice_.step); }
    bool allowsCompletedSelection() const { return practice_.step != WelcomeQuickLayoutPracticeStep::complete; }
    QString step() const;
    QString cardTitle() const;
    QString cardInstruction() const;
    QVariantList inputs() const;
    int currentInputIndex() const { return static_cast<int>(practice_.currentInputIndex()); }
    bool isInputActive() const { return isActive_ && !practice_.isWaitingForWindowReset; }
    QString navigationDirection() const;
    bool reducesMotion() const { return reducesMotion_; }
    void setReducesMotion(bool reducesMotion);

    const WelcomeQuickLayoutPracticeModel& practice() const { return practice_; }

    // The page came on screen, active or not.
    void pageShown(bool isActive);
    // The windows page shows (or stops showing) this practice.
    Q_INVOKABLE void setActive(bool isActive);
    // A done tile of the progress was chosen.
    Q_INVOKABLE void selectCompletedStep(int index);
    // The page went away: Quick Layout closes and the window goes back.
    void pageDisappeared();

Q_SIGNALS:
    void changed();

private:
    // What the page does on being shown and whenever it becomes active or inactive.
    void followActivity();
    void handle(const AppSwitchCoordinatorActivity& activity);
    void leave();
    void putWindowBack();
    // The window reset after the left half: 0.7 s, the window back, then (unless motion is
    // reduced, 0.28 s later) on to maximizing. Restarted whenever the waiting flag changes.
    void restartWindowReset();
    void cancelWindowReset();
    void setPractice(const WelcomeQuickLayoutPracticeModel& practice);
    LayoutPlacementActionKey actionKey() const;

    Dependencies dependencies_;
    WelcomeQuickLayoutPracticeModel practice_;
    std::optional<Rect> initialWindowFrame_;
    WelcomePracticeNavigationDirection navigationDirection_ = WelcomePracticeNavigationDirection::forward;
    bool isActive_ = false;
    // A page gone from the screen follows no activity until it is shown again.
    bool isShown_ = false;
    bool reducesMotion_ = false;
    std::optional<TimerId> resetTimer_;
    Subscription activitySubscription_;
};

}  // namespace torvane
