#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Features/Onboarding/WelcomeOnboardingJourney.hpp"

namespace torvane {

// How the welcome draws itself: the reduced motion and transparency the desktop asks for, the page
// transition that follows from the motion and the direction of the last page change, a keycap's
// padding and the tint of a surface. The views set the two preferences; the welcome's model sets
// the direction and passes the reduced motion on to its pages (`changed`). Main thread.
class WelcomeOnboardingAppearanceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the welcome's model.")
    Q_PROPERTY(bool reducesMotion READ reducesMotion WRITE setReducesMotion NOTIFY changed)
    Q_PROPERTY(bool reducesTransparency READ reducesTransparency WRITE setReducesTransparency NOTIFY changed)
    // Where the incoming page starts and the outgoing one ends, in points, and whether they move.
    Q_PROPERTY(double incomingOffset READ incomingOffset NOTIFY changed)
    Q_PROPERTY(double outgoingOffset READ outgoingOffset NOTIFY changed)
    Q_PROPERTY(bool pageChangeAnimates READ pageChangeAnimates NOTIFY changed)
    // How long a page change fades, in milliseconds: with reduced motion too, which only stills it.
    Q_PROPERTY(int pageFadeDuration READ pageFadeDuration NOTIFY changed)

public:
    explicit WelcomeOnboardingAppearanceModel(QObject* parent = nullptr) : QObject(parent) {}

    bool reducesMotion() const { return reducesMotion_; }
    void setReducesMotion(bool reducesMotion);
    bool reducesTransparency() const { return reducesTransparency_; }
    void setReducesTransparency(bool reducesTransparency);
    // The direction of the last page change; says `changed` every time, as the welcome's model does.
    void setNavigationDirection(WelcomePracticeNavigationDirection direction);

    double incomingOffset() const;
    double outgoingOffset() const;
    bool pageChangeAnimates() const;
    int pageFadeDuration() const;
    // A keycap's horizontal padding for its label.
    Q_INVOKABLE double keycapPadding(const QString& label) const;
    // The opacity of a tint over an onboarding surface (none when transparency is reduced, as the
    // surface is then an opaque fill).
    Q_INVOKABLE double surfaceTintOpacity(bool hasTint) const;

Q_SIGNALS:
    void changed();

private:
    WelcomePracticeNavigationDirection navigationDirection_ = WelcomePracticeNavigationDirection::forward;
    bool reducesMotion_ = false;
    bool reducesTransparency_ = false;
};

}  // namespace torvane
