#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "Features/Onboarding/WelcomeOnboardingJourney.hpp"

namespace torvane {

// The welcome's header: the page indicator (its titles, each step's state, its name for assistive
// technologies and its width) and whether "Finish later" shows. Everything follows from the page
// shown, which the welcome's model sets. Main thread.
class WelcomeOnboardingHeaderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the welcome's model.")
    // The page's name for the indicator and assistive technologies: "Welcome", "Hyper", ...
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY changed)
    Q_PROPERTY(QStringList pageTitles READ pageTitles CONSTANT)
    // Per page, in order: "done", "current" or "upcoming".
    Q_PROPERTY(QStringList stepStates READ stepStates NOTIFY changed)
    Q_PROPERTY(QString indicatorAccessibleName READ indicatorAccessibleName NOTIFY changed)
    Q_PROPERTY(bool offersFinishLater READ offersFinishLater NOTIFY changed)

public:
    explicit WelcomeOnboardingHeaderModel(QObject* parent = nullptr) : QObject(parent) {}

    // The page shown; says `changed` every time, as the welcome's own model does.
    void setPage(WelcomeOnboardingPage page);

    QString pageTitle() const;
    QStringList pageTitles() const;
    QStringList stepStates() const;
    QString indicatorAccessibleName() const;
    bool offersFinishLater() const;
    // The indicator's width in a header of that inner width.
    Q_INVOKABLE double indicatorWidth(double headerInnerWidth) const;

Q_SIGNALS:
    void changed();

private:
    WelcomeOnboardingPage page_ = WelcomeOnboardingPage::intro;
};

}  // namespace torvane
