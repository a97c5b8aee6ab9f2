#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <string>
#include <vector>

#include "Features/Onboarding/WelcomeHyperSetupContent.hpp"
#include "Foundation/Subscription.hpp"
#include "Platform/Accessibility/AccessibilityPermissionDependency.hpp"
#include "Settings/Telemetry/TelemetrySignal.hpp"

namespace torvane {

class SettingsStore;

// The Hyper set-up page: what the Hyper key does, whether the built-in key works, the permission
// it may wait for, and the other keyboard tools found. It keeps no state of its own: every value
// is read afresh from the settings, the key's status and the tools found, and it says `changed`
// when one of them does. Main thread.
class WelcomeHyperSetupModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the welcome's model.")
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool isReady READ isReady NOTIFY changed)
    Q_PROPERTY(QString statusHeadline READ statusHeadline NOTIFY changed)
    Q_PROPERTY(QString statusSymbol READ statusSymbol NOTIFY changed)
    // Empty when the key is ready.
    Q_PROPERTY(QString statusDetail READ statusDetail NOTIFY changed)
    Q_PROPERTY(bool offersPermissionActions READ offersPermissionActions NOTIFY changed)
    // Empty when no other keyboard tool was found.
    Q_PROPERTY(QString toolsSentence READ toolsSentence NOTIFY changed)

public:
    struct Dependencies {
        SettingsStore& store;
        std::function<CapsLockHyperKeyStatus()> hyperKeyStatus;
        std::function<Subscription(std::function<void()>)> observeHyperKeyStatus;
        std::function<void()> refreshHyperKey;
        AccessibilityPermissionDependency permission;
        // The display names of the other keyboard tools found, in the detector's order.
        std::function<std::vector<std::string>()> detectedToolNames;
        std::function<Subscription(std::function<void()>)> observeDetectedTools;
        std::function<void(TelemetrySignal)> recordSignal;
    };

    explicit WelcomeHyperSetupModel(Dependencies dependencies, QObject* parent = nullptr);

    WelcomeHyperSetupContent content() const;
    QString subtitle() const;
    bool isReady() const { return content().isReady; }
    QString statusHeadline() const;
    QString statusSymbol() const;
    QString statusDetail() const;
    bool offersPermissionActions() const { return content().offersPermissionActions; }
    QString toolsSentence() const;

    // The desktop's permission prompt, then a fresh look at the key; both recorded.
    Q_INVOKABLE void requestAccess();
    // The desktop's settings; the key is looked at again when the page shows or the program
    // becomes active.
    Q_INVOKABLE void openSettings();
    // The program is stopping: nothing is followed any more.
    void shutDown();

Q_SIGNALS:
    void changed();

private:
    void recordPermissionAction(const char* action);

    Dependencies dependencies_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace torvane
