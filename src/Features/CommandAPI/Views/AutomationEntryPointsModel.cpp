/*
 * Works out the URL and the terminal command anew from the draft and the inputs on each read.
 * Nothing is cached, so the texts cannot lag behind the draft, but the page re-reads them only
 * after the owner triggers the change signal.
 */
#include "Features/CommandAPI/Views/AutomationEntryPointsModel.hpp"

#include "Features/CommandAPI/Views/AutomationSettingsInputs.hpp"
#include "Features/Shared/Views/QtText.hpp"

namespace torvane {

AutomationEntryPointsModel::AutomationEntryPointsModel(const AutomationActionDraft& draft, const AutomationSettingsInputs& inputs,
                                                       QObject* parent)
    : QObject(parent), draft_(draft), inputs_(inputs) {}

// Both texts come as one pair or not at all, so completeness and the two texts rest on the same
// result.
std::optional<AutomationEntryPointPair> AutomationEntryPointsModel::entryPoints() const {
    return automationEntryPoints(draft_, inputs_.scheme(), inputs_.commandName());
}

bool AutomationEntryPointsModel::isComplete() const { return entryPoints().has_value(); }

QString AutomationEntryPointsModel::urlText() const {
    const auto pair = entryPoints();
    return pair ? qText(pair->url) : QString();
}

QString AutomationEntryPointsModel::commandText() const {
    const auto pair = entryPoints();
    return pair ? qText(pair->command) : QString();
}

}  // namespace torvane
