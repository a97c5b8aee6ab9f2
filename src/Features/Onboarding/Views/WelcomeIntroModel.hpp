#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Features/Onboarding/WelcomeIntroShortcuts.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Subscription.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"

namespace torvane {

// The intro page: a row of the user's own running apps, each with the letter it would get, and
// the chord Hyper + letter whose letter moves on to the next app every 1.3 seconds while the page
// is the current one (not with reduce motion, and not with fewer than two apps). Nothing is saved
// or registered. The row follows the running apps; a change starts the cycle again at the first
// app. Main thread.
class WelcomeIntroModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the welcome's model.")
    // Per example, in order: {id, name, key, icon}.
    Q_PROPERTY(QVariantList examples READ examples NOTIFY changed)
    // The featured example's position in `examples`, -1 without examples.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    // The letter keycap: the featured example's letter, "S" without examples.
    Q_PROPERTY(QString activeKey READ activeKey NOTIFY changed)
    // Set once the page first came on screen; the entrance runs then.
    Q_PROPERTY(bool hasAppeared READ hasAppeared NOTIFY changed)
    Q_PROPERTY(bool reducesMotion READ reducesMotion NOTIFY changed)
    Q_PROPERTY(QString heroAccessibleName READ heroAccessibleName CONSTANT)

public:
    static constexpr Duration cycleInterval = std::chrono::milliseconds(1300);

    struct Dependencies {
        Clock& clock;
        std::function<std::vector<RunningAppSnapshot>()> runningApps;
        std::function<Subscription(std::function<void()>)> observeRunningApps;
        // Reads the running apps afresh (and lets the switcher forget apps that quit).
        std::function<void()> refreshRunningApps;
        // The image address of an app's icon.
        std::function<QString(const RunningAppSnapshot&)> iconSource;
    };

    explicit WelcomeIntroModel(Dependencies dependencies, QObject* parent = nullptr);
    ~WelcomeIntroModel() override;
    WelcomeIntroModel(const WelcomeIntroModel&) = delete;
    WelcomeIntroModel& operator=(const WelcomeIntroModel&) = delete;

    QVariantList examples() const;
    int selectedIndex() const;
    QString activeKey() const;
    bool hasAppeared() const { return hasAppeared_; }
    bool reducesMotion() const { return reducesMotion_; }
    QString heroAccessibleName() const;

    const std::vector<WelcomeIntroShortcut>& shortcuts() const { return shortcuts_; }

    // Whether the intro is the welcome's page on screen: turning true reads the running apps again
    // and runs the entrance; the cycle runs only while it is.
    void setActive(bool isActive);
    void setReducesMotion(bool reducesMotion);
    // The program is stopping: no more cycling, nothing followed.
    void shutDown();

Q_SIGNALS:
    void changed();

private:
    void readRunningApps();
    // Features the first example and cycles from there when the page may.
    void restartCycle();
    void stopCycle();
    void advance();

    Dependencies dependencies_;
    std::vector<WelcomeIntroShortcut> shortcuts_;
    std::optional<std::string> selectedID_;
    bool isActive_ = false;
    bool hasAppeared_ = false;
    bool reducesMotion_ = false;
    bool isShutDown_ = false;
    std::optional<TimerId> timer_;
    Subscription runningAppsSubscription_;
};

}  // namespace torvane
