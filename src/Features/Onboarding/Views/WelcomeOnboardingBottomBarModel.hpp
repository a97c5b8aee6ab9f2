#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Features/Onboarding/WelcomeOnboardingFlow.hpp"

namespace torvane {

// The welcome's bottom bar: whether Back shows, the primary button's title and whether it is
// enabled, and the secondary button's title. It holds the content the flow decided, which the
// welcome's model sets; the buttons' actions stay with that model, which owns the journey. Main thread.
class WelcomeOnboardingBottomBarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the welcome's model.")
    Q_PROPERTY(bool showsBack READ showsBack NOTIFY changed)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
    // Empty when the bar offers no secondary button.
    Q_PROPERTY(QString secondaryTitle READ secondaryTitle NOTIFY changed)
    Q_PROPERTY(bool isPrimaryEnabled READ isPrimaryEnabled NOTIFY changed)

public:
    explicit WelcomeOnboardingBottomBarModel(QObject* parent = nullptr) : QObject(parent) {}

    // Says `changed` every time, as the welcome's own model does.
    void setContent(WelcomeOnboardingBottomBarContent content);
    const WelcomeOnboardingBottomBarContent& content() const { return content_; }

    bool showsBack() const { return content_.showsBack; }
    QString primaryTitle() const;
    QString secondaryTitle() const;
    bool isPrimaryEnabled() const { return content_.isPrimaryEnabled; }

Q_SIGNALS:
    void changed();

private:
    WelcomeOnboardingBottomBarContent content_;
};

}  // namespace torvane
