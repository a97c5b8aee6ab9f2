/*
 * Keeps the settings window's selection valid and reports page views. Store and router changes
 * meet in settingsOrSelectionChanged, which refreshes while the window is shown and then signals
 * the views. A refresh first normalises the selection and then tracks it, so the page reported is
 * the one the user ends up on. A flag stops the normalisation's own write from starting a second
 * refresh.
 */
#include "Features/Settings/Views/SettingsWindowModel.hpp"
#include "Features/Shared/Views/QtText.hpp"

#include <algorithm>

#include "Features/Settings/UserGuidePage.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

SettingsWindowModel::SettingsWindowModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)) {
    subscriptions_.push_back(dependencies_.store.observeSettings([this](const AppSettings&) { settingsOrSelectionChanged(); }));
    subscriptions_.push_back(
        dependencies_.router.selection().subscribe([this](const SettingsSection&) { settingsOrSelectionChanged(); }));
}

bool SettingsWindowModel::onboardingCompleted() const { return dependencies_.store.settings().hasCompletedOnboarding; }

QString SettingsWindowModel::windowTitle() const {
    return onboardingCompleted() ? QStringLiteral("Settings") : QStringLiteral("Welcome to Torvane");
}

int SettingsWindowModel::minimumWidth() const { return onboardingCompleted() ? 960 : 760; }

QString SettingsWindowModel::selection() const { return qText(rawValue(dependencies_.router.selection().value())); }

QString SettingsWindowModel::selectionTitle() const { return qText(title(dependencies_.router.selection().value())); }

void SettingsWindowModel::setReducesMotion(bool reducesMotion) {
    // Repeated reports of the same value emit nothing.
    if (reducesMotion_ == reducesMotion) return;
    reducesMotion_ = reducesMotion;
    Q_EMIT reducesMotionChanged();
}

void SettingsWindowModel::windowShown() {
    isShown_ = true;
    // The permission is not read while the welcome onboarding is showing.
    if (onboardingCompleted() && dependencies_.refreshAccessibilityStatus) dependencies_.refreshAccessibilityStatus();
    refreshSelection();
    // Emitted last, so pages that reload in response do so after the selection has been corrected.
    Q_EMIT windowAppeared();
}

void SettingsWindowModel::windowHidden() { isShown_ = false; }

void SettingsWindowModel::completeOnboarding() {
    // The order decides what is reported. While onboarding is incomplete, tracking still yields
    // welcome, so selecting General adds no report; completing onboarding then reports General.
    // The other way round, a router selection already on another listed page would be reported
    // first.
    dependencies_.router.selection().set(SettingsSection::general);
    dependencies_.store.setHasCompletedOnboarding(true);
}

void SettingsWindowModel::openUserGuide(const QString& page) {
    const auto found = fromRawValue<UserGuidePage>(page.toStdString());
    // An unknown page string opens nothing.
    if (found && dependencies_.openURL) dependencies_.openURL(userGuideURL(*found));
}

void SettingsWindowModel::settingsOrSelectionChanged() {
    // A write of the normalization itself comes back here; the running refresh tracks it.
    if (isShown_ && !isRefreshing_) refreshSelection();
    // Sent even while the window is hidden, so bound values stay current. Only the correction and
    // the report wait for windowShown.
    Q_EMIT stateChanged();
}

void SettingsWindowModel::refreshSelection() {
    // Setting the selection calls back into settingsOrSelectionChanged. With the flag up, that
    // call signals the views but skips the nested refresh, and tracking happens once, below.
    isRefreshing_ = true;
    normalizeSelection();
    isRefreshing_ = false;
    trackSelection();
}

void SettingsWindowModel::normalizeSelection() {
    const auto& settings = dependencies_.store.settings();
    // During onboarding the router's selection is left alone, whatever it is.
    if (!settings.hasCompletedOnboarding) return;
    auto& selection = dependencies_.router.selection();
    if (selection.value() == SettingsSection::welcome) {
        selection.set(SettingsSection::general);
        return;
    }
    // If a settings change removes the selected page from the list, the selection falls back to
    // General. The first argument can be true because onboarding was checked above.
    const auto listed = sidebarSections(true, settings.isShortcutReplayEnabled, dependencies_.variant);
    if (std::find(listed.begin(), listed.end(), selection.value()) == listed.end()) {
        selection.set(SettingsSection::general);
    }
}

void SettingsWindowModel::trackSelection() {
    // Until onboarding is completed the window shows the welcome page, so that is what counts, not
    // the router's selection.
    const auto current =
        onboardingCompleted() ? dependencies_.router.selection().value() : SettingsSection::welcome;
    // The last page is remembered across hiding, so showing the window again on the same page
    // reports nothing.
    if (trackedSettingsSection_ == current) return;
    trackedSettingsSection_ = current;
    if (dependencies_.recordScreenView) dependencies_.recordScreenView(current);
}

}  // namespace torvane
