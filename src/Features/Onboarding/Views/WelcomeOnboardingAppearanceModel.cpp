/*
 * Holds the two motion and transparency preferences and the last navigation direction, and derives
 * the drawing values from them on each read. The transition getters all ask
 * welcomeOnboardingPageTransition with the same two inputs, so offsets, spring and fade belong to
 * one transition. Setting a preference to its present value is silent, while setting the direction
 * always announces a change.
 */
#include "Features/Onboarding/Views/WelcomeOnboardingAppearanceModel.hpp"

#include "Features/Onboarding/WelcomeOnboardingChrome.hpp"

namespace torvane {

void WelcomeOnboardingAppearanceModel::setReducesMotion(bool reducesMotion) {
    if (reducesMotion_ == reducesMotion) return;
    reducesMotion_ = reducesMotion;
    Q_EMIT changed();
}

void WelcomeOnboardingAppearanceModel::setReducesTransparency(bool reducesTransparency) {
    if (reducesTransparency_ == reducesTransparency) return;
    reducesTransparency_ = reducesTransparency;
    Q_EMIT changed();
}

void WelcomeOnboardingAppearanceModel::setNavigationDirection(WelcomePracticeNavigationDirection direction) {
    navigationDirection_ = direction;
    // Announced even for the same direction, so handlers of changed also run when neither
    // preference moved and have to cope with repeats.
    Q_EMIT changed();
}

double WelcomeOnboardingAppearanceModel::incomingOffset() const {
    return welcomeOnboardingPageTransition(navigationDirection_, reducesMotion_).incomingOffset;
}

double WelcomeOnboardingAppearanceModel::outgoingOffset() const {
    return welcomeOnboardingPageTransition(navigationDirection_, reducesMotion_).outgoingOffset;
}

bool WelcomeOnboardingAppearanceModel::pageChangeAnimates() const {
    return welcomeOnboardingPageTransition(navigationDirection_, reducesMotion_).springs;
}

int WelcomeOnboardingAppearanceModel::pageFadeDuration() const {
    return welcomeOnboardingPageTransition(navigationDirection_, reducesMotion_).fadeMilliseconds;
}

double WelcomeOnboardingAppearanceModel::keycapPadding(const QString& label) const {
    return welcomeKeycapHorizontalPadding(label.toStdString());
}

double WelcomeOnboardingAppearanceModel::surfaceTintOpacity(bool hasTint) const {
    return welcomeOnboardingSurfaceFill(reducesTransparency_, hasTint).tintOpacity;
}

}  // namespace torvane
