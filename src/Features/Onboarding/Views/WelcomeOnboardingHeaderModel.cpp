/*
 * Derives the header's texts, step states and "finish later" offer from a single stored page.
 * Setting the page announces a change, after which each value is worked out again when read;
 * nothing derived is stored.
 */
#include "Features/Onboarding/Views/WelcomeOnboardingHeaderModel.hpp"

#include "Features/Onboarding/WelcomeOnboardingChrome.hpp"
#include "Features/Onboarding/WelcomeOnboardingFlow.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

namespace {

QString localizedHeaderText(std::string_view english) { return QString::fromStdString(localized(english)); }

QString stepStateName(WelcomeOnboardingStepState state) {
    switch (state) {
        case WelcomeOnboardingStepState::done: return QStringLiteral("done");
        case WelcomeOnboardingStepState::current: return QStringLiteral("current");
        case WelcomeOnboardingStepState::upcoming: return QStringLiteral("upcoming");
    }
    // Reached only by a value outside the cases above, which gives an empty name.
    return {};
}

}  // namespace

void WelcomeOnboardingHeaderModel::setPage(WelcomeOnboardingPage page) {
    page_ = page;
    Q_EMIT changed();
}

QString WelcomeOnboardingHeaderModel::pageTitle() const { return localizedHeaderText(title(page_)); }

QStringList WelcomeOnboardingHeaderModel::pageTitles() const {
    QStringList titles;
    for (const auto page : EnumCases<WelcomeOnboardingPage>::all) titles.push_back(localizedHeaderText(title(page)));
    return titles;
}

// Walks the same list of cases as pageTitles, so entry i here is the state of title i there; both
// have to keep that order.
QStringList WelcomeOnboardingHeaderModel::stepStates() const {
    QStringList states;
    for (const auto page : EnumCases<WelcomeOnboardingPage>::all) {
        states.push_back(stepStateName(welcomeOnboardingStepState(page, page_)));
    }
    return states;
}

QString WelcomeOnboardingHeaderModel::indicatorAccessibleName() const {
    return QString::fromStdString(welcomeOnboardingIndicatorAccessibilityLabel(page_));
}

// The qualifier picks the free function: unqualified, the name would find this member, which takes
// no argument, and the call wouldn't compile.
bool WelcomeOnboardingHeaderModel::offersFinishLater() const { return torvane::offersFinishLater(page_); }

double WelcomeOnboardingHeaderModel::indicatorWidth(double headerInnerWidth) const {
    return welcomeOnboardingIndicatorWidth(headerInnerWidth);
}

}  // namespace torvane
