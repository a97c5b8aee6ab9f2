/*
 * Swaps in the indicator's whole content before a single `changed`, so bindings never read a mix
 * of old and new; texts become QStrings when read.
 */
#include "Features/Onboarding/Views/WelcomePracticeIndicatorModel.hpp"

#include "Features/Shared/Views/QtText.hpp"

namespace torvane {

void WelcomePracticeIndicatorModel::show(Content content) {
    content_ = std::move(content);
    Q_EMIT changed();
}

QString WelcomePracticeIndicatorModel::label() const { return qText(content_.label); }
QString WelcomePracticeIndicatorModel::emphasis() const { return qText(content_.emphasis); }
QString WelcomePracticeIndicatorModel::symbol() const { return qText(content_.symbol); }

}  // namespace torvane
