/*
 * Serves the app menu straight from the shared inputs and the draft, keeping no copy of either, so
 * each read shows their present state. A pick is matched against the current list, stored in the
 * draft and reported through the edited callback; this class does not emit its own change signal,
 * which the owner has to trigger.
 */
#include "Features/CommandAPI/Views/AutomationAppPickerModel.hpp"

#include <QVariantMap>

#include "Features/CommandAPI/Views/AutomationSettingsInputs.hpp"
#include "Features/Shared/Views/QtText.hpp"

namespace torvane {

AutomationAppPickerModel::AutomationAppPickerModel(const AutomationSettingsInputs& inputs, AutomationActionDraft& draft,
                                                   std::function<void()> edited, QObject* parent)
    : QObject(parent), inputs_(inputs), draft_(draft), edited_(std::move(edited)) {}

QVariantList AutomationAppPickerModel::apps() const {
    QVariantList list;
    for (const auto& app : inputs_.apps()) {
        // A missing bundle identifier becomes empty text, so the page finds a string under each
        // key but the icon's in any case.
        list.push_back(QVariantMap{
            {QStringLiteral("id"), qText(app.id())},
            {QStringLiteral("name"), qText(app.localizedName)},
            {QStringLiteral("bundleIdentifier"), qText(app.bundleIdentifier.value_or(""))},
            {QStringLiteral("icon"), inputs_.iconSource(app.identity())},
        });
    }
    return list;
}

bool AutomationAppPickerModel::isLoading() const { return inputs_.isLoadingApps(); }
QString AutomationAppPickerModel::selectedAppId() const { return draft_.app ? qText(draft_.app->id()) : QString(); }
QString AutomationAppPickerModel::selectedAppName() const { return draft_.app ? qText(draft_.app->localizedName) : QString(); }
QString AutomationAppPickerModel::selectedAppIcon() const { return draft_.app ? inputs_.iconSource(draft_.app->identity()) : QString(); }

void AutomationAppPickerModel::select(const QString& appID) {
    for (const auto& app : inputs_.apps()) {
        // Compared in the same text form that the list handed out as "id".
        if (qText(app.id()) == appID) {
            // Copied into the draft, because the list is a temporary that ends with the loop.
            draft_.app = app;
            if (edited_) edited_();
            return;
        }
    }
}

void AutomationAppPickerModel::retry() { inputs_.rescanApps(); }

}  // namespace torvane
