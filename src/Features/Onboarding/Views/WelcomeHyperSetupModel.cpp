/*
 * Turns the settings, the Hyper key's status and the detected tools into the page's texts,
 * computing the content anew for each property read. Observers only announce that something may
 * differ; the values are fetched when a view reads them again. The two actions go to the
 * permission's callbacks and are then recorded.
 */
#include "Features/Onboarding/Views/WelcomeHyperSetupModel.hpp"

#include "Features/Shared/Views/QtText.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

WelcomeHyperSetupModel::WelcomeHyperSetupModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)) {
    // The callback captures this, so the subscription is held in subscriptions_ and goes with the
    // model or at shutDown.
    subscriptions_.push_back(dependencies_.store.observeSettings([this](const AppSettings&) { Q_EMIT changed(); }));
    if (dependencies_.observeHyperKeyStatus) {
        subscriptions_.push_back(dependencies_.observeHyperKeyStatus([this] { Q_EMIT changed(); }));
    }
    if (dependencies_.observeDetectedTools) {
        subscriptions_.push_back(dependencies_.observeDetectedTools([this] { Q_EMIT changed(); }));
    }
}

// Missing callbacks fall back to a disabled key and no tools, so the page still has content to
// show.
WelcomeHyperSetupContent WelcomeHyperSetupModel::content() const {
    const auto& settings = dependencies_.store.settings();
    return welcomeHyperSetupContent(WelcomeHyperSetupFacts{
        .usesBuiltInKey = settings.usesInternalHyperKey,
        .source = settings.builtInHyperKeySource,
        .status = dependencies_.hyperKeyStatus ? dependencies_.hyperKeyStatus() : CapsLockHyperKeyStatus::disabled,
        .detectedToolNames = dependencies_.detectedToolNames ? dependencies_.detectedToolNames() : std::vector<std::string>{},
    });
}

QString WelcomeHyperSetupModel::subtitle() const { return qText(content().subtitle); }
QString WelcomeHyperSetupModel::statusHeadline() const { return qText(content().statusHeadline); }
QString WelcomeHyperSetupModel::statusSymbol() const { return qText(content().statusSymbol); }
QString WelcomeHyperSetupModel::statusDetail() const { return qText(content().statusDetail.value_or("")); }
QString WelcomeHyperSetupModel::toolsSentence() const { return qText(content().toolsSentence.value_or("")); }

void WelcomeHyperSetupModel::requestAccess() {
    if (dependencies_.permission.requestPrompt) dependencies_.permission.requestPrompt();
    // Follows the prompt, so the key is looked at again once the permission has been asked for.
    if (dependencies_.refreshHyperKey) dependencies_.refreshHyperKey();
    recordPermissionAction("requestPrompt");
}

void WelcomeHyperSetupModel::openSettings() {
    if (dependencies_.permission.openSystemSettings) dependencies_.permission.openSystemSettings();
    recordPermissionAction("openSettings");
}

void WelcomeHyperSetupModel::shutDown() { subscriptions_.clear(); }

// Reads the status at the moment of recording, after the action was carried out; without a status
// callback the signal carries deniedOrNotDetermined.
void WelcomeHyperSetupModel::recordPermissionAction(const char* action) {
    if (!dependencies_.recordSignal) return;
    const auto status = dependencies_.permission.status ? dependencies_.permission.status() : PermissionStatus::deniedOrNotDetermined;
    dependencies_.recordSignal(TelemetrySignal::permissionAction(action, "accessibility", std::string(rawValue(status))));
}

}  // namespace torvane
