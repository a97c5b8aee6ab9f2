#include "Features/Onboarding/Views/WelcomeShortcutPracticePageModel.hpp"

#include <algorithm>
#include <chrono>
#include <memory>

#include "Features/AppShortcuts/Bindings/AppShortcutRecorderControl.hpp"
#include "Features/Shared/Views/QtText.hpp"
#include "Features/Shared/Views/ShortcutRecorderValues.hpp"
#include "Foundation/Localization.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

namespace {

using PracticeStep = WelcomeShortcutPracticeStep;

// The settings window comes back this long after the practice switch ended, once the user has
// seen the app come forward.
constexpr auto settingsReturnDelay = std::chrono::milliseconds(650);

std::vector<std::string> identityKeys(const std::vector<InstalledAppSnapshot>& apps) {
    std::vector<std::string> keys;
    keys.reserve(apps.size());
    for (const auto& app : apps) keys.push_back(app.id());
    return keys;
}

}  // namespace

WelcomeShortcutPracticePageModel::WelcomeShortcutPracticePageModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)) {
    auto& services = dependencies_.services;
    if (services.observeActivity) {
        subscriptions_.push_back(services.observeActivity([this](const AppSwitchCoordinatorActivity& activity) { handle(activity); }));
    }
    const auto installedAppsChanged = [this] {
        if (!isActive_) return;
        const auto keys = identityKeys(dependencies_.services.installedApps());
        if (keys != installedAppKeys_) {
            rebuildAppChoices();
        } else {
            // A rescan starting or ending changes the picker's loading state only.
            Q_EMIT changed();
        }
    };
    if (services.observeInstalledApps) subscriptions_.push_back(services.observeInstalledApps(installedAppsChanged));
    if (services.observeRescan) subscriptions_.push_back(services.observeRescan(installedAppsChanged));
    if (services.observeRegistrationOutcome) {
        subscriptions_.push_back(services.observeRegistrationOutcome([this] { Q_EMIT changed(); }));
    }
    subscriptions_.push_back(dependencies_.store.observeSettings([this](const AppSettings&) { Q_EMIT changed(); }));
}

WelcomeShortcutPracticePageModel::~WelcomeShortcutPracticePageModel() {
    // A page that went away brings nothing back.
    for (const auto timer : settingsReturns_) dependencies_.clock.cancelTimer(timer);
}

QString WelcomeShortcutPracticePageModel::title() const { return qText(localized("Make your first jump")); }
QString WelcomeShortcutPracticePageModel::subtitle() const {
    return qText(localized("Pick an app you use often. You\u2019ll keep the shortcut you make here."));
}

QStringList WelcomeShortcutPracticePageModel::progressTitles() const {
    QStringList titles;
    for (const auto& item : WelcomeShortcutPracticeModel::progressItems()) titles << qText(localized(item.title));
    return titles;
}

QString WelcomeShortcutPracticePageModel::step() const {
    switch (practice_.step) {
        case PracticeStep::chooseApp: return QStringLiteral("chooseApp");
        case PracticeStep::recordKey: return QStringLiteral("recordKey");
        case PracticeStep::pressShortcut: return QStringLiteral("pressShortcut");
        case PracticeStep::complete: break;
    }
    return QStringLiteral("complete");
}

QString WelcomeShortcutPracticePageModel::navigationDirection() const {
    return practice_.navigationDirection == WelcomePracticeNavigationDirection::backward ? QStringLiteral("backward")
                                                                                         : QStringLiteral("forward");
}

QString WelcomeShortcutPracticePageModel::cardTitle() const { return qText(card().title); }
QString WelcomeShortcutPracticePageModel::cardText() const { return qText(card().text); }
QString WelcomeShortcutPracticePageModel::recordKeyNotice() const { return qText(card().recordKeyNotice); }
QString WelcomeShortcutPracticePageModel::indicatorLabel() const { return qText(card().indicatorLabel); }
QString WelcomeShortcutPracticePageModel::indicatorEmphasis() const { return qText(card().indicatorEmphasis); }
QString WelcomeShortcutPracticePageModel::indicatorSymbol() const { return qText(card().indicatorSymbol); }

bool WelcomeShortcutPracticePageModel::isPickerLoading() const {
    const auto& services = dependencies_.services;
    return services.isRescanningInstalledApps && services.isRescanningInstalledApps() && services.installedApps &&
           services.installedApps().empty();
}

void WelcomeShortcutPracticePageModel::setPickerPresented(bool isPresented) {
    if (isPickerPresented_ == isPresented) return;
    isPickerPresented_ = isPresented;
    Q_EMIT changed();
}

QString WelcomeShortcutPracticePageModel::selectedAppId() const { return qText(practice_.selectedAppID.value_or("")); }

QString WelcomeShortcutPracticePageModel::selectedAppName() const {
    const auto current = facts();
    return current.selectedApp ? qText(current.selectedApp->localizedName) : QString();
}

QString WelcomeShortcutPracticePageModel::selectedAppIcon() const {
    const auto current = facts();
    if (!current.selectedApp || !dependencies_.services.appIconSource) return {};
    return dependencies_.services.appIconSource(current.selectedApp->identity());
}

int WelcomeShortcutPracticePageModel::keyCode() const {
    const auto current = facts();
    return current.selectedBinding ? static_cast<int>(current.selectedBinding->keyBinding.keyCode) : -1;
}

QString WelcomeShortcutPracticePageModel::keyName() const {
    const auto current = facts();
    return current.selectedBinding ? qText(current.selectedBinding->keyBinding.key) : QString();
}

QString WelcomeShortcutPracticePageModel::shortcutLayer() const {
    const auto current = facts();
    return layerName(current.selectedBinding ? current.selectedBinding->shortcutLayer : HyperShortcutLayer::base);
}

QVariantMap WelcomeShortcutPracticePageModel::appShortcutModifiers() const {
    return modifierMap(dependencies_.store.settings().appShortcutModifiers);
}

QString WelcomeShortcutPracticePageModel::recorderAccessibilityName() const {
    const auto current = facts();
    return current.selectedApp ? qText(AppShortcutRecorderControl::accessibilityName(*current.selectedApp)) : QString();
}

QString WelcomeShortcutPracticePageModel::recorderPlaceholderValue() const {
    return qText(AppShortcutRecorderControl::placeholderTitle(canRecordKey() ? AppShortcutRecorderControl::State::ready
                                                                             : AppShortcutRecorderControl::State::unavailable));
}

bool WelcomeShortcutPracticePageModel::isRecorderConflicting() const {
    // The recorder shows a refused key as it shows a conflict; the notice under it tells them apart.
    const auto current = facts();
    return current.selectedBindingHasConflict || current.selectedBindingHasRegistrationFailure;
}

void WelcomeShortcutPracticePageModel::setReducesMotion(bool reducesMotion) {
    if (reducesMotion_ == reducesMotion) return;
    reducesMotion_ = reducesMotion;
    Q_EMIT changed();
}

WelcomeShortcutPracticeSources WelcomeShortcutPracticePageModel::sources() const {
    const auto& services = dependencies_.services;
    WelcomeShortcutPracticeSources result;
    if (services.installedApps) result.installedApps = services.installedApps();
    result.settings = dependencies_.store.settings();
    result.conflicts = dependencies_.store.shortcutConflicts();
    if (services.registrationOutcome) result.registrationFailures = services.registrationOutcome().failures;
    result.naming = services.naming;
    return result;
}

WelcomeShortcutPracticeFacts WelcomeShortcutPracticePageModel::facts() const {
    return WelcomeShortcutPracticeFacts::of(practice_, sources());
}

void WelcomeShortcutPracticePageModel::begin(const std::optional<WelcomeAppShortcutSummary>& initialSummary) {
    practice_ = WelcomeShortcutPracticeModel::starting(initialSummary);
    isPickerPresented_ = false;
    Q_EMIT changed();
}

void WelcomeShortcutPracticePageModel::setActive(bool isActive) {
    isActive_ = isActive;
    if (!isActive) {
        isPickerPresented_ = false;
        Q_EMIT changed();
        return;
    }
    const auto& services = dependencies_.services;
    if (services.refreshRunningApps) services.refreshRunningApps();
    if (services.refreshInstalledApplications) services.refreshInstalledApplications(false);
    rebuildAppChoices();
}

void WelcomeShortcutPracticePageModel::shutDown() {
    isActive_ = false;
    subscriptions_.clear();
    for (const auto timer : settingsReturns_) dependencies_.clock.cancelTimer(timer);
    settingsReturns_.clear();
}

void WelcomeShortcutPracticePageModel::rebuildAppChoices() {
    const auto& services = dependencies_.services;
    const auto installed = services.installedApps ? services.installedApps() : std::vector<InstalledAppSnapshot>{};
    installedAppKeys_ = identityKeys(installed);
    const auto lists = welcomeAppChoices::lists(installed, services.runningApps ? services.runningApps()
                                                                                : std::vector<RunningAppSnapshot>{});
    const auto maps = [this](const std::vector<InstalledAppSnapshot>& apps) {
        QVariantList list;
        for (const auto& app : apps) list.push_back(appMap(app));
        return list;
    };
    pickerApps_ = maps(lists.searchable);
    pickerSections_ = QVariantList{
        QVariantMap{{QStringLiteral("id"), QStringLiteral("open")},
                    {QStringLiteral("title"), qText(localized("Open now"))},
                    {QStringLiteral("apps"), maps(lists.open)}},
        QVariantMap{{QStringLiteral("id"), QStringLiteral("suggested")},
                    {QStringLiteral("title"), qText(localized("Suggested"))},
                    {QStringLiteral("apps"), maps(lists.suggested)}},
    };
    const bool isRescanning = services.isRescanningInstalledApps && services.isRescanningInstalledApps();
    apply(practice_.validateSelection(installed, isRescanning));
}

QVariantMap WelcomeShortcutPracticePageModel::appMap(const InstalledAppSnapshot& app) const {
    const auto& iconSource = dependencies_.services.appIconSource;
    return {{QStringLiteral("id"), qText(app.id())},
            {QStringLiteral("name"), qText(app.localizedName)},
            {QStringLiteral("bundleIdentifier"), qText(app.bundleIdentifier.value_or(""))},
            {QStringLiteral("icon"), iconSource ? iconSource(app.identity()) : QString()}};
}

void WelcomeShortcutPracticePageModel::chooseApp(const QString& appId) {
    const auto current = sources();
    const auto id = appId.toStdString();
    const auto found = std::ranges::find_if(current.installedApps, [&](const InstalledAppSnapshot& app) { return app.id() == id; });
    if (found == current.installedApps.end()) return;
    isPickerPresented_ = false;
    apply(practice_.selectApp(*found, welcomeShortcutPracticeNextStep(*found, current)));
}

void WelcomeShortcutPracticePageModel::recordShortcut(int keyCode, const QString& key, int layer) {
    const auto current = facts();
    if (!isActive_ || !current.canRecordKey || keyCode < 0) return;
    const AppShortcutRecorderControl control(
        dependencies_.store, AppShortcutRecorderControl::CoordinatorActions{
                                 .clearPendingShortcutGroupSelection = dependencies_.services.clearPendingShortcutGroupSelection,
                                 .registerHotkeys = dependencies_.services.registerHotkeys});
    const auto& app = *current.selectedApp;
    control.record(app, current.selectedBinding, KeyBinding{.keyCode = static_cast<std::uint32_t>(keyCode), .key = key.toStdString()},
                   layerFromIndex(layer));
    apply(practice_.keyRecorded(welcomeShortcutPracticeNextStep(app, sources())));
}

void WelcomeShortcutPracticePageModel::selectCompletedStep(int index) { apply(practice_.selectCompletedStep(index)); }

void WelcomeShortcutPracticePageModel::retryAppList() {
    if (dependencies_.services.refreshInstalledApplications) dependencies_.services.refreshInstalledApplications(true);
}

void WelcomeShortcutPracticePageModel::handle(const AppSwitchCoordinatorActivity& activity) {
    if (!isActive_) return;
    apply(practice_.handle(activity.kind, facts()));
}

void WelcomeShortcutPracticePageModel::apply(const WelcomeShortcutPracticeEffects& effects) {
    Q_EMIT changed();
    if (effects.report && dependencies_.onCompletionChange) dependencies_.onCompletionChange(*effects.report);
    if (effects.bringsSettingsBack && dependencies_.services.showWelcome) {
        auto timer = std::make_shared<std::optional<TimerId>>();
        *timer = dependencies_.clock.scheduleAfter(settingsReturnDelay, [this, timer] {
            if (*timer) std::erase(settingsReturns_, **timer);
            dependencies_.services.showWelcome();
        });
        settingsReturns_.push_back(**timer);
    }
}

}  // namespace torvane
