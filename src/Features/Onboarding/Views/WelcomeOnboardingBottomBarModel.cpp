/*
 * Stores the bar's content whole and localizes its titles only when they are read. A missing
 * secondary title reads as an empty string, and storing equal content still announces a change.
 */
#include "Features/Onboarding/Views/WelcomeOnboardingBottomBarModel.hpp"

#include "Foundation/Localization.hpp"

namespace torvane {

void WelcomeOnboardingBottomBarModel::setContent(WelcomeOnboardingBottomBarContent content) {
    content_ = std::move(content);
    Q_EMIT changed();
}

QString WelcomeOnboardingBottomBarModel::primaryTitle() const { return QString::fromStdString(localized(content_.primaryTitle)); }

QString WelcomeOnboardingBottomBarModel::secondaryTitle() const {
    return content_.secondaryTitle ? QString::fromStdString(localized(*content_.secondaryTitle)) : QString();
}

}  // namespace torvane
