/*
 * Keeps a row of shortcuts derived from the running apps and moves a selection along it with a
 * one-shot timer that is set again after each step. Every change to the row, the activity or the
 * reduced motion goes through restartCycle, which drops the old timer before it decides whether a
 * new one is due. The selection is kept as an id, and its position is looked up when read.
 */
#include "Features/Onboarding/Views/WelcomeIntroModel.hpp"

#include <QVariantMap>

#include <algorithm>

#include "Features/Shared/Views/QtText.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

WelcomeIntroModel::WelcomeIntroModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)) {
    if (dependencies_.observeRunningApps) {
        runningAppsSubscription_ = dependencies_.observeRunningApps([this] { readRunningApps(); });
    }
    // The observer reports later changes only as they are announced; this fills the row at once.
    readRunningApps();
}

// The pending timer's callback captures this, so it has to be cancelled before the model goes.
WelcomeIntroModel::~WelcomeIntroModel() { stopCycle(); }

QVariantList WelcomeIntroModel::examples() const {
    QVariantList list;
    for (const auto& shortcut : shortcuts_) {
        list.push_back(QVariantMap{
            {QStringLiteral("id"), qText(shortcut.id())},
            {QStringLiteral("name"), qText(shortcut.app.localizedName)},
            {QStringLiteral("key"), QString(QChar::fromLatin1(shortcut.key))},
            {QStringLiteral("icon"), dependencies_.iconSource ? dependencies_.iconSource(shortcut.app) : QString()},
        });
    }
    return list;
}

int WelcomeIntroModel::selectedIndex() const {
    if (shortcuts_.empty()) return -1;
    const auto found = std::ranges::find_if(shortcuts_, [this](const auto& shortcut) { return selectedID_ && shortcut.id() == *selectedID_; });
    // An example that went away features the first until the cycle moves on.
    return found == shortcuts_.end() ? 0 : static_cast<int>(found - shortcuts_.begin());
}

QString WelcomeIntroModel::activeKey() const {
    const int index = selectedIndex();
    return index < 0 ? QStringLiteral("S") : QString(QChar::fromLatin1(shortcuts_[static_cast<std::size_t>(index)].key));
}

QString WelcomeIntroModel::heroAccessibleName() const {
    return QString::fromStdString(localized("Press Hyper plus a letter to open an app."));
}

// After shutDown even a false is ignored, as the cycle has already been stopped there.
void WelcomeIntroModel::setActive(bool isActive) {
    if (isShutDown_ || isActive_ == isActive) return;
    isActive_ = isActive;
    if (isActive_) {
        if (dependencies_.refreshRunningApps) dependencies_.refreshRunningApps();
        // Restarts the cycle itself when the row differs; the restart below covers an unchanged
        // row and replaces a timer set here.
        readRunningApps();
        hasAppeared_ = true;
        restartCycle();
    } else {
        stopCycle();
    }
    Q_EMIT changed();
}

void WelcomeIntroModel::setReducesMotion(bool reducesMotion) {
    if (reducesMotion_ == reducesMotion) return;
    reducesMotion_ = reducesMotion;
    restartCycle();
    Q_EMIT changed();
}

void WelcomeIntroModel::shutDown() {
    isShutDown_ = true;
    stopCycle();
    runningAppsSubscription_.reset();
}

void WelcomeIntroModel::readRunningApps() {
    if (isShutDown_ || !dependencies_.runningApps) return;
    auto shortcuts = welcomeIntroShortcuts(dependencies_.runningApps());
    // An equal row leaves the selection and the timer alone, so an unrelated announcement doesn't
    // throw the cycle back to the first app.
    if (shortcuts == shortcuts_) return;
    shortcuts_ = std::move(shortcuts);
    restartCycle();
    Q_EMIT changed();
}

void WelcomeIntroModel::restartCycle() {
    stopCycle();
    selectedID_ = shortcuts_.empty() ? std::nullopt : std::optional(shortcuts_.front().id());
    // The first app stays featured even when no timer is set: one app, reduced motion or an
    // inactive page gives a still picture.
    if (isShutDown_ || !isActive_ || reducesMotion_ || shortcuts_.size() < 2) return;
    timer_ = dependencies_.clock.scheduleAfter(cycleInterval, [this] { advance(); });
}

void WelcomeIntroModel::stopCycle() {
    if (!timer_) return;
    dependencies_.clock.cancelTimer(*timer_);
    timer_.reset();
}

void WelcomeIntroModel::advance() {
    // This timer has fired, so its id is forgotten and stopCycle won't try to cancel it.
    timer_.reset();
    selectedID_ = nextWelcomeIntroSelection(shortcuts_, selectedID_);
    Q_EMIT changed();
    timer_ = dependencies_.clock.scheduleAfter(cycleInterval, [this] { advance(); });
}

}  // namespace torvane
