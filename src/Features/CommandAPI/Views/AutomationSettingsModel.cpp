#include "Features/CommandAPI/Views/AutomationSettingsModel.hpp"
#include "Features/Shared/Views/QtText.hpp"

#include <QVariantMap>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "Features/CommandAPI/CommandLineToolName.hpp"
#include "Features/CommandAPI/CommandURL.hpp"
#include "Platform/Applications/ApplicationCatalog.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

namespace {


// The option at a menu's index, or nothing for an index outside it.
template <typename Options>
const auto* optionAt(const Options& options, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < std::size(options) ? &options[static_cast<std::size_t>(index)] : nullptr;
}

template <class Value, std::size_t Count>
int indexIn(const std::array<Value, Count>& values, Value value) {
    return static_cast<int>(std::ranges::find(values, value) - values.begin());
}

constexpr std::array resizeDirections{TorvaneWindowResizeDirection::larger, TorvaneWindowResizeDirection::smaller};
constexpr std::array historyDirections{TorvaneWindowHistoryDirection::back, TorvaneWindowHistoryDirection::forward};
constexpr std::array shortcutTargets{TorvaneTemporaryShortcutTarget::app, TorvaneTemporaryShortcutTarget::window};

QString rowName(AutomationRow row) {
    switch (row) {
        case AutomationRow::app: return QStringLiteral("app");
        case AutomationRow::finderDestination: return QStringLiteral("finderDestination");
        case AutomationRow::profile: return QStringLiteral("profile");
        case AutomationRow::resizeDirection: return QStringLiteral("resizeDirection");
        case AutomationRow::steps: return QStringLiteral("steps");
        case AutomationRow::placementRecipe: return QStringLiteral("placementRecipe");
        case AutomationRow::historyDirection: return QStringLiteral("historyDirection");
        case AutomationRow::shortcutTarget: return QStringLiteral("shortcutTarget");
        case AutomationRow::shortcutKey: return QStringLiteral("shortcutKey");
    }
    return {};
}

}  // namespace

AutomationSettingsModel::AutomationSettingsModel(AutomationSettingsServices services, AutomationActionDraft draft, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      draft_(std::move(draft)),
      commandLineStatus_(CommandLineInstallStatus::current(services_.commandLineLocations)) {
    if (!services_.sourceOverride) {
        subscriptions_.push_back(services_.catalog.observeInstalledApps([this](const auto&) { inputsUpdated(); }));
        subscriptions_.push_back(services_.catalog.observeInstalledAppsRefreshTask([this] { Q_EMIT inputsChanged(); }));
        subscriptions_.push_back(services_.store.observeSettings([this](const AppSettings&) { inputsUpdated(); }));
        subscriptions_.push_back(services_.store.observeDocument([this](const SettingsDocument&) { inputsUpdated(); }));
    }
}

std::vector<InstalledAppSnapshot> AutomationSettingsModel::sortedApps() const {
    return automationApps(services_.sourceOverride ? services_.sourceOverride->apps : services_.catalog.installedApps());
}

std::vector<DestinationBinding> AutomationSettingsModel::destinations() const {
    return services_.sourceOverride ? services_.sourceOverride->destinations : services_.store.settings().destinationBindings;
}

std::vector<SettingsProfileSummary> AutomationSettingsModel::profiles() const {
    return services_.sourceOverride ? services_.sourceOverride->profiles : services_.store.profileSummaries();
}

std::optional<std::string> AutomationSettingsModel::scheme() const {
    if (services_.sourceOverride) return services_.sourceOverride->scheme;
    if (!services_.bundleIdentifier) return std::nullopt;
    return commandURLScheme(*services_.bundleIdentifier);
}

std::string AutomationSettingsModel::commandName() const {
    if (services_.sourceOverride) return services_.sourceOverride->commandName;
    return commandLineToolName(services_.bundleIdentifier ? std::optional<std::string_view>(*services_.bundleIdentifier)
                                                          : std::nullopt);
}

std::optional<AutomationEntryPointPair> AutomationSettingsModel::entryPoints() const {
    return automationEntryPoints(draft_, scheme(), commandName());
}

void AutomationSettingsModel::reconcile() {
    const auto apps = sortedApps();
    const auto currentDestinations = destinations();
    const auto currentProfiles = profiles();
    reconcileAutomationDraft(draft_, apps, currentDestinations, currentProfiles);
    watchedAppKeys_.clear();
    for (const auto& app : apps) watchedAppKeys_.push_back(app.id());
    watchedDestinationIDs_.clear();
    for (const auto& destination : currentDestinations) watchedDestinationIDs_.push_back(destination.id);
    watchedProfileIDs_.clear();
    for (const auto& profile : currentProfiles) watchedProfileIDs_.push_back(profile.id);
    Q_EMIT draftChanged();
}

void AutomationSettingsModel::inputsUpdated() {
    Q_EMIT inputsChanged();
    if (!isShown_) return;
    std::vector<std::string> appKeys;
    for (const auto& app : sortedApps()) appKeys.push_back(app.id());
    std::vector<Uuid> destinationIDs;
    for (const auto& destination : destinations()) destinationIDs.push_back(destination.id);
    std::vector<std::string> profileIDs;
    for (const auto& profile : profiles()) profileIDs.push_back(profile.id);
    if (appKeys != watchedAppKeys_ || destinationIDs != watchedDestinationIDs_ || profileIDs != watchedProfileIDs_) {
        reconcile();
    } else {
        // Names may have changed: the rows and texts follow.
        Q_EMIT draftChanged();
    }
}

void AutomationSettingsModel::draftEdited() { Q_EMIT draftChanged(); }

void AutomationSettingsModel::pageShown() {
    isShown_ = true;
    if (!services_.sourceOverride && services_.refreshInstalledApplications) services_.refreshInstalledApplications(false);
    reconcile();
    commandLineStatus_ = CommandLineInstallStatus::current(services_.commandLineLocations);
    Q_EMIT commandLineChanged();
}

void AutomationSettingsModel::pageHidden() { isShown_ = false; }

QStringList AutomationSettingsModel::actionTitles() const {
    QStringList titles;
    for (const auto action : allAutomationActions) titles.push_back(qText(automationActionTitle(action)));
    return titles;
}

int AutomationSettingsModel::actionIndex() const { return indexIn(allAutomationActions, draft_.action); }

void AutomationSettingsModel::setActionIndex(int index) {
    const auto* option = optionAt(allAutomationActions, index);
    if (option == nullptr) return;
    draft_.action = *option;
    draftEdited();
}

QStringList AutomationSettingsModel::rows() const {
    QStringList names;
    for (const auto row : automationRows(draft_.action)) names.push_back(rowName(row));
    return names;
}

QVariantList AutomationSettingsModel::apps() const {
    QVariantList list;
    for (const auto& app : sortedApps()) {
        list.push_back(QVariantMap{
            {QStringLiteral("id"), qText(app.id())},
            {QStringLiteral("name"), qText(app.localizedName)},
            {QStringLiteral("bundleIdentifier"), qText(app.bundleIdentifier.value_or(""))},
            {QStringLiteral("icon"), services_.appIconSource ? services_.appIconSource(app.identity()) : QString()},
        });
    }
    return list;
}

bool AutomationSettingsModel::isLoadingApps() const {
    return !services_.sourceOverride && services_.catalog.isRefreshingInstalledApps();
}

QString AutomationSettingsModel::selectedAppId() const { return draft_.app ? qText(draft_.app->id()) : QString(); }
QString AutomationSettingsModel::selectedAppName() const { return draft_.app ? qText(draft_.app->localizedName) : QString(); }
QString AutomationSettingsModel::selectedAppIcon() const {
    return draft_.app && services_.appIconSource ? services_.appIconSource(draft_.app->identity()) : QString();
}

QStringList AutomationSettingsModel::destinationTitles() const {
    QStringList titles;
    for (const auto& destination : destinations()) titles.push_back(qText(destination.displayName()));
    return titles;
}

int AutomationSettingsModel::destinationIndex() const {
    const auto list = destinations();
    const auto selected = selectedAutomationDestination(draft_, list);
    if (!selected) return -1;
    return static_cast<int>(std::ranges::find(list, selected->id, &DestinationBinding::id) - list.begin());
}

QStringList AutomationSettingsModel::profileTitles() const {
    QStringList titles;
    for (const auto& profile : profiles()) titles.push_back(qText(profile.name));
    return titles;
}

int AutomationSettingsModel::profileIndex() const {
    const auto list = profiles();
    const auto selected = selectedAutomationProfile(draft_, list);
    if (!selected) return -1;
    return static_cast<int>(std::ranges::find(list, selected->id, &SettingsProfileSummary::id) - list.begin());
}

int AutomationSettingsModel::resizeDirectionIndex() const { return indexIn(resizeDirections, draft_.resizeDirection); }
int AutomationSettingsModel::historyDirectionIndex() const { return indexIn(historyDirections, draft_.historyDirection); }
int AutomationSettingsModel::shortcutTargetIndex() const { return indexIn(shortcutTargets, draft_.shortcutTarget); }

QStringList AutomationSettingsModel::shortcutKeyNames() const {
    QStringList names;
    for (const auto& key : KeyBinding::temporaryShortcutKeyCandidates()) names.push_back(qText(key.key));
    return names;
}

int AutomationSettingsModel::shortcutKeyIndex() const { return static_cast<int>(shortcutKeyNames().indexOf(qText(draft_.shortcutKey))); }

QVariantList AutomationSettingsModel::recipeSteps() const {
    namespace editor = placementRecipeEditor;
    QVariantList steps;
    for (std::size_t index = 0; index < draft_.placementRecipe.size(); ++index) {
        const auto step = draft_.placementRecipe[index];
        const auto& choices = index == 0 ? editor::firstStepChoices() : editor::laterStepChoices();
        QStringList titles;
        for (const auto choice : choices) titles.push_back(qText(editor::stepTitle(choice)));
        const auto selected = std::ranges::find(choices, step);
        steps.push_back(QVariantMap{
            {QStringLiteral("title"), qText(editor::stepTitle(step))},
            {QStringLiteral("rowTitle"), qText(editor::stepRowTitle(index))},
            {QStringLiteral("choices"), titles},
            {QStringLiteral("selectedIndex"), selected == choices.end() ? -1 : static_cast<int>(selected - choices.begin())},
            {QStringLiteral("canRemove"), editor::canRemoveStep(index)},
        });
    }
    return steps;
}

bool AutomationSettingsModel::canAddStep() const { return placementRecipeEditor::canAddStep(draft_.placementRecipe); }
bool AutomationSettingsModel::hasEntryPoints() const { return entryPoints().has_value(); }
QString AutomationSettingsModel::urlText() const {
    const auto pair = entryPoints();
    return pair ? qText(pair->url) : QString();
}
QString AutomationSettingsModel::commandText() const {
    const auto pair = entryPoints();
    return pair ? qText(pair->command) : QString();
}

void AutomationSettingsModel::selectApp(const QString& appID) {
    for (const auto& app : sortedApps()) {
        if (qText(app.id()) == appID) {
            draft_.app = app;
            draftEdited();
            return;
        }
    }
}

void AutomationSettingsModel::retryApps() {
    if (services_.refreshInstalledApplications) services_.refreshInstalledApplications(true);
}

void AutomationSettingsModel::setDestinationIndex(int index) {
    const auto list = destinations();
    const auto* option = optionAt(list, index);
    if (option == nullptr) return;
    draft_.finderDestinationID = option->id;
    draftEdited();
}

void AutomationSettingsModel::setProfileIndex(int index) {
    const auto list = profiles();
    const auto* option = optionAt(list, index);
    if (option == nullptr) return;
    draft_.profileID = option->id;
    draftEdited();
}

void AutomationSettingsModel::setResizeDirectionIndex(int index) {
    const auto* option = optionAt(resizeDirections, index);
    if (option == nullptr) return;
    draft_.resizeDirection = *option;
    draftEdited();
}

void AutomationSettingsModel::setStepCount(int count) {
    draft_.stepCount = std::clamp(count, 1, 10);
    draftEdited();
}

void AutomationSettingsModel::setHistoryDirectionIndex(int index) {
    const auto* option = optionAt(historyDirections, index);
    if (option == nullptr) return;
    draft_.historyDirection = *option;
    draftEdited();
}

void AutomationSettingsModel::setShortcutTargetIndex(int index) {
    const auto* option = optionAt(shortcutTargets, index);
    if (option == nullptr) return;
    draft_.shortcutTarget = *option;
    draftEdited();
}

void AutomationSettingsModel::setShortcutKeyIndex(int index) {
    const auto names = shortcutKeyNames();
    if (index < 0 || index >= names.size()) return;
    draft_.shortcutKey = names[index].toStdString();
    draftEdited();
}

void AutomationSettingsModel::chooseStep(int index, int choice) {
    namespace editor = placementRecipeEditor;
    if (index < 0 || static_cast<std::size_t>(index) >= draft_.placementRecipe.size()) return;
    const auto& choices = index == 0 ? editor::firstStepChoices() : editor::laterStepChoices();
    if (choice < 0 || static_cast<std::size_t>(choice) >= choices.size()) return;
    editor::chooseStep(draft_.placementRecipe, static_cast<std::size_t>(index), choices[static_cast<std::size_t>(choice)]);
    draftEdited();
}

void AutomationSettingsModel::addStep() {
    placementRecipeEditor::addStep(draft_.placementRecipe);
    draftEdited();
}

void AutomationSettingsModel::removeStep(int index) {
    if (index < 0) return;
    placementRecipeEditor::removeStep(draft_.placementRecipe, static_cast<std::size_t>(index));
    draftEdited();
}

QString AutomationSettingsModel::commandLineTitle() const { return qText(commandLineStatus_.title()); }
QString AutomationSettingsModel::commandLineDetail() const { return qText(commandLineStatus_.detail()); }
QString AutomationSettingsModel::commandLineSymbol() const { return qText(commandLineStatus_.symbolName()); }

QString AutomationSettingsModel::commandLineTone() const {
    switch (commandLineStatus_.tone()) {
        case CommandLineInstallTone::success: return QStringLiteral("success");
        case CommandLineInstallTone::secondary: return QStringLiteral("secondary");
        case CommandLineInstallTone::warning: return QStringLiteral("warning");
    }
    return QStringLiteral("secondary");
}

QString AutomationSettingsModel::commandLineButtonTitle() const { return qText(commandLineStatus_.installButtonTitle()); }
bool AutomationSettingsModel::isCommandLineButtonEnabled() const { return commandLineStatus_.isInstallButtonEnabled(); }

void AutomationSettingsModel::installCommandLineTool() {
    try {
        commandLineStatus_ = torvane::installCommandLineTool(services_.commandLineLocations);
        commandLineMessage_ = qText(commandLineInstalledMessage(commandLineStatus_.commandName));
    } catch (const std::exception& error) {
        commandLineStatus_ = CommandLineInstallStatus::current(services_.commandLineLocations);
        commandLineMessage_ = qText(error.what());
    }
    Q_EMIT commandLineChanged();
}

}  // namespace torvane
