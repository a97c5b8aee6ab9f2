/*
 * Builds the rule list from the store on each read and writes switch changes back to it. No copy
 * is kept, so emitting changed() is enough to make QML fetch current values. menuPosition() and
 * menuCase() translate between a rule and the integer QML holds, and must stay inverse to each
 * other.
 */
#include "Features/Settings/Views/TidyUpRulesModel.hpp"

#include <QVariantMap>

#include "Features/Settings/LayoutSettingsTexts.hpp"
#include "Features/Settings/Views/SettingsMenuChoices.hpp"
#include "Features/Shared/Views/QtText.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

TidyUpRulesModel::TidyUpRulesModel(SettingsStore& store, QObject* parent)
    : QObject(parent), store_(store), settingsSubscription_(store.observeSettings([this](const AppSettings&) { Q_EMIT changed(); })) {}

QVariantList TidyUpRulesModel::rules() const {
    const auto& tidyUp = store_.settings().tidyUp;
    QVariantList list;
    for (const auto rule : allCases<TidyUpRule>()) {
        // settingsKeyPath() gives a pointer to the rule's member, and .* reads that member from
        // the current settings.
        list.push_back(QVariantMap{
            {QStringLiteral("rule"), menuPosition(rule)},
            {QStringLiteral("title"), qText(ruleTitle(rule))},
            {QStringLiteral("infoButtonLabel"), QString::fromStdString(ruleInfoButtonLabel(rule))},
            {QStringLiteral("explanation"), qText(ruleExplanation(rule))},
            {QStringLiteral("isOn"), tidyUp.*TidyUpSettings::settingsKeyPath(rule)},
        });
    }
    return list;
}

void TidyUpRulesModel::setRule(int rule, bool isOn) {
    if (const auto value = menuCase<TidyUpRule>(rule)) store_.setTidyUpRule(*value, isOn);
}

}  // namespace torvane
