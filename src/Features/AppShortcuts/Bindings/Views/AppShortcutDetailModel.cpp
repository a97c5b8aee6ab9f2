/*
 * Turns the state of one app into values QML can bind to and sends its edits back to the settings
 * store. Data flows one way: a settings or registration change runs `refresh`, which rebuilds
 * `detail_` whole and emits `changed`, and most getters then read from that snapshot. Edits don't
 * touch `detail_`; they go to the store, and the pane shows them once the store's notification has
 * run `refresh`. The services are held by reference and must outlive the model.
 */
#include "Features/AppShortcuts/Bindings/Views/AppShortcutDetailModel.hpp"
#include "Features/Shared/Views/QtText.hpp"

#include <QVariantMap>

#include <algorithm>

#include "Features/Shared/ShortcutRecorderRules.hpp"
#include "Foundation/Localization.hpp"
#include "Settings/SettingsStore.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

// `icon_` reads the member `app_`, not the parameter, which has been moved from by then. This
// relies on `app_` being declared before `icon_` in the class.
AppShortcutDetailModel::AppShortcutDetailModel(const AppShortcutsServices& services, InstalledAppSnapshot app, QObject* parent)
    : QObject(parent), services_(services), app_(std::move(app)), icon_(appIconSource(services, app_.identity())) {
    subscriptions_.push_back(services_.store.observeSettings([this](const AppSettings&) { refresh(); }));
    if (services_.observeRegistrationFailures) {
        subscriptions_.push_back(services_.observeRegistrationFailures([this] { refresh(); }));
    }
    refresh();
    // This has to follow the first `refresh`, which works out `showsFinderDestinations`. The
    // section is made here or not at all, in keeping with its CONSTANT property.
    if (detail_.showsFinderDestinations) finderDestinations_ = std::make_unique<FinderDestinationSectionModel>(services_);
}

// Several service callbacks are optional: a missing one counts as no file manager, no failures or
// no bundle identifier. `fileManager` stays a local because `make` is handed a view into its
// bundle identifier, so the string must live through the call.
void AppShortcutDetailModel::refresh() {
    const auto fileManager = services_.fileManagerIdentity ? services_.fileManagerIdentity() : std::nullopt;
    auto detail = AppShortcutDetail::make(
        app_, services_.store.settings().bindings, services_.store.shortcuts().shortcutConflicts(),
        services_.registrationFailures ? services_.registrationFailures() : std::vector<ShortcutRegistrationFailure>{},
        services_.bundleIdentifier ? std::optional<std::string_view>(*services_.bundleIdentifier) : std::nullopt,
        fileManager && fileManager->bundleIdentifier ? std::optional<std::string_view>(*fileManager->bundleIdentifier)
                                                     : std::nullopt);
    // The new snapshot is in place before the signal, since bindings read the getters again as
    // soon as it fires.
    detail_ = std::move(detail);
    Q_EMIT changed();
}

AppShortcutRecorderControl AppShortcutDetailModel::control() const {
    return AppShortcutRecorderControl(services_.store, services_.coordinator);
}

QString AppShortcutDetailModel::appName() const { return qText(app_.localizedName); }
// -1 stands for no shortcut, because 0 is accepted as a key code by `record`.
int AppShortcutDetailModel::keyCode() const { return detail_.shortcut ? static_cast<int>(detail_.shortcut->binding.keyBinding.keyCode) : -1; }
QString AppShortcutDetailModel::keyName() const { return detail_.shortcut ? qText(detail_.shortcut->binding.keyBinding.key) : QString(); }
QString AppShortcutDetailModel::shortcutLayer() const {
    return layerName(detail_.shortcut ? detail_.shortcut->binding.shortcutLayer : HyperShortcutLayer::base);
}
bool AppShortcutDetailModel::canRecord() const {
    // The state is computed from `app_` alone, which keeps its value after construction, so this
    // and the texts below can be CONSTANT properties.
    return AppShortcutRecorderControl::canRecord(AppShortcutRecorderControl::state(app_));
}
QString AppShortcutDetailModel::placeholder() const {
    return qText(AppShortcutRecorderControl::placeholder(AppShortcutRecorderControl::state(app_)));
}
QString AppShortcutDetailModel::placeholderTitle() const {
    return qText(AppShortcutRecorderControl::placeholderTitle(AppShortcutRecorderControl::state(app_)));
}
QString AppShortcutDetailModel::helpText() const {
    return qText(AppShortcutRecorderControl::helpText(AppShortcutRecorderControl::state(app_)));
}
QString AppShortcutDetailModel::accessibilityName() const { return qText(AppShortcutRecorderControl::accessibilityName(app_)); }

// The list is built anew on each read, in the order of `detail_.furtherShortcuts`. An entry's
// position is the index that `recordFurther` and `removeFurther` expect, so the order must not be
// changed here.
QVariantList AppShortcutDetailModel::furtherShortcuts() const {
    QVariantList list;
    for (const auto& shortcut : detail_.furtherShortcuts) {
        list.push_back(QVariantMap{
            {QStringLiteral("id"), qText(shortcut.binding.id.text())},
            {QStringLiteral("keyCode"), static_cast<int>(shortcut.binding.keyBinding.keyCode)},
            {QStringLiteral("keyName"), qText(shortcut.binding.keyBinding.key)},
            {QStringLiteral("shortcutLayer"), layerName(shortcut.binding.shortcutLayer)},
            {QStringLiteral("isConflicting"), shortcut.isConflicting},
            {QStringLiteral("hasRegistrationFailure"), shortcut.hasRegistrationFailure},
        });
    }
    return list;
}

QStringList AppShortcutDetailModel::minimizedWindowPolicyOptions() const {
    QStringList titles;
    for (const auto policy : torvane::minimizedWindowPolicyOptions()) titles.push_back(qText(minimizedWindowPolicyTitle(policy)));
    return titles;
}

int AppShortcutDetailModel::minimizedWindowPolicy() const {
    const auto& options = torvane::minimizedWindowPolicyOptions();
    // The result is a position in the options. A policy that isn't among them gives the number of
    // options, for example 3 when there are three, and not -1.
    return static_cast<int>(std::ranges::find(options, detail_.minimizedWindowPolicy) - options.begin());
}

QString AppShortcutDetailModel::minimizedWindowFooter() const { return qText(detail_.minimizedWindowFooter.value_or("")); }
QString AppShortcutDetailModel::focusURL() const {
    return detail_.automationEntryPoints ? qText(detail_.automationEntryPoints->focusURL) : QString();
}
QString AppShortcutDetailModel::focusCommand() const {
    return detail_.automationEntryPoints ? qText(detail_.automationEntryPoints->focusCommand) : QString();
}

// Read from the store and not from `detail_`; `changed` still covers it, because each settings
// notification runs `refresh`.
QVariantMap AppShortcutDetailModel::appShortcutModifiers() const { return modifierMap(services_.store.settings().appShortcutModifiers); }

void AppShortcutDetailModel::record(int keyCode, const QString& key, int layer) {
    // The check must come before the unsigned cast, which would turn -1 into 4294967295.
    if (keyCode < 0) return;
    // The binding is copied out, because the edit can lead to a `refresh` that replaces `detail_`.
    // An empty optional asks for a new binding.
    const std::optional<AppBinding> binding =
        detail_.shortcut ? std::optional<AppBinding>(detail_.shortcut->binding) : std::nullopt;
    control().record(app_, binding, KeyBinding{static_cast<std::uint32_t>(keyCode), key.toStdString()}, layerFromIndex(layer));
}

void AppShortcutDetailModel::remove() {
    control().remove(detail_.shortcut ? std::optional<AppBinding>(detail_.shortcut->binding) : std::nullopt);
}

void AppShortcutDetailModel::recordFurther(int index, int keyCode, const QString& key, int layer) {
    // The index refers to the list of the latest `refresh`. A position outside it, or a negative
    // key code, is ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= detail_.furtherShortcuts.size() || keyCode < 0) return;
    const auto binding = detail_.furtherShortcuts[static_cast<std::size_t>(index)].binding;
    control().record(app_, binding, KeyBinding{static_cast<std::uint32_t>(keyCode), key.toStdString()}, layerFromIndex(layer));
}

void AppShortcutDetailModel::removeFurther(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= detail_.furtherShortcuts.size()) return;
    control().remove(detail_.furtherShortcuts[static_cast<std::size_t>(index)].binding);
}

void AppShortcutDetailModel::setMinimizedWindowPolicy(int index) {
    const auto& options = torvane::minimizedWindowPolicyOptions();
    // The policy is stored under the binding's id, so without a shortcut there is nothing to
    // attach it to. With three options, indexes 0 to 2 pass.
    if (!detail_.shortcut || index < 0 || static_cast<std::size_t>(index) >= options.size()) return;
    services_.store.shortcuts().setMinimizedWindowPolicy(options[static_cast<std::size_t>(index)], detail_.shortcut->binding.id);
}

}  // namespace torvane
