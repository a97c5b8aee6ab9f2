/*
 * Holds the Automation page's draft and ties its sections together. Menu setters write a choice
 * into the draft and emit draftChanged, which the sections over the draft pass on as their own
 * change signals. Changes of the live lists arrive through subscriptions; while the page is shown
 * they either reconcile the draft with the new lists or just refresh the texts. Menus speak in
 * indexes, but the draft stores values and ids, so a selection does not depend on its position in
 * a list.
 */
#include "Features/CommandAPI/Views/AutomationSettingsModel.hpp"
#include "Features/Shared/Views/QtText.hpp"

#include <algorithm>
#include <iterator>

namespace torvane {

namespace {

// The option at a menu's index, or nothing for an index outside it.
template <typename Options>
const auto* optionAt(const Options& options, int index) {
    // The sign is tested before the cast, since -1 would turn into a huge unsigned number. The
    // pointer leads into the options, so the caller must keep them alive while using it.
    return index >= 0 && static_cast<std::size_t>(index) < std::size(options) ? &options[static_cast<std::size_t>(index)] : nullptr;
}

// The position of a value in a fixed menu, such as 1 for smaller in resizeDirections. A value not
// in the array gives the array's size, not -1.
template <class Value, std::size_t Count>
int indexIn(const std::array<Value, Count>& values, Value value) {
    return static_cast<int>(std::ranges::find(values, value) - values.begin());
}

// The order of these arrays defines the menu indexes. Getter and setter share one array, so an
// index read back is the index that was set.
constexpr std::array resizeDirections{TorvaneWindowResizeDirection::larger, TorvaneWindowResizeDirection::smaller};
constexpr std::array historyDirections{TorvaneWindowHistoryDirection::back, TorvaneWindowHistoryDirection::forward};
constexpr std::array shortcutTargets{TorvaneTemporaryShortcutTarget::app, TorvaneTemporaryShortcutTarget::window};

// The names are how the page recognises its rows, so changing one here means changing it there
// too.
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
    // Reached only by a value that is none of the rows above.
    return {};
}

}  // namespace

// The sections are given this model's own draft and inputs rather than copies. Members are built
// in the order the class declares them, so inputs_ must be declared before commandLine_, whose
// construction calls it.
AutomationSettingsModel::AutomationSettingsModel(AutomationSettingsServices services, AutomationActionDraft draft, QObject* parent)
    : QObject(parent),
      inputs_(std::move(services)),
      draft_(std::move(draft)),
      appPicker_(inputs_, draft_, [this] { draftEdited(); }, this),
      recipe_(draft_.placementRecipe, [this] { draftEdited(); }, this),
      entryPoints_(draft_, inputs_, this),
      commandLine_(inputs_.commandLineLocations(), this) {
    // Every section over the draft follows it; the picker follows the app list as well.
    connect(this, &AutomationSettingsModel::draftChanged, &appPicker_, &AutomationAppPickerModel::changed);
    // The entry points are not tied to inputsChanged; a list change reaches them through
    // draftChanged, which inputsUpdated emits while the page is shown.
    connect(this, &AutomationSettingsModel::inputsChanged, &appPicker_, &AutomationAppPickerModel::changed);
    connect(this, &AutomationSettingsModel::draftChanged, &recipe_, &PlacementRecipeEditorModel::changed);
    connect(this, &AutomationSettingsModel::draftChanged, &entryPoints_, &AutomationEntryPointsModel::changed);
    // A rescan starting or ending only emits inputsChanged, so it refreshes the picker's loading
    // state without touching the draft.
    subscriptions_ = inputs_.observe([this] { inputsUpdated(); }, [this] { Q_EMIT inputsChanged(); });
}

// Reads each list once, so the draft is reconciled against the same snapshot whose ids are then
// remembered for inputsUpdated to compare. The signal goes out even if the draft stayed as it was.
void AutomationSettingsModel::reconcile() {
    const auto apps = inputs_.apps();
    const auto currentDestinations = inputs_.destinations();
    const auto currentProfiles = inputs_.profiles();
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
    // While hidden, the draft is left alone; pageShown reconciles it against whatever the lists
    // hold by then.
    if (!isShown_) return;
    std::vector<std::string> appKeys;
    for (const auto& app : inputs_.apps()) appKeys.push_back(app.id());
    std::vector<Uuid> destinationIDs;
    for (const auto& destination : inputs_.destinations()) destinationIDs.push_back(destination.id);
    std::vector<std::string> profileIDs;
    for (const auto& profile : inputs_.profiles()) profileIDs.push_back(profile.id);
    // Compares the ids in order, so a pure reordering from a, b to b, a reconciles too, while a
    // renamed profile with the same id does not.
    if (appKeys != watchedAppKeys_ || destinationIDs != watchedDestinationIDs_ || profileIDs != watchedProfileIDs_) {
        reconcile();
    } else {
        // Names may have changed: the rows and texts follow.
        Q_EMIT draftChanged();
    }
}

void AutomationSettingsModel::draftEdited() { Q_EMIT draftChanged(); }

void AutomationSettingsModel::pageShown() {
    // Set before the refresh, so a list change reported during that call is not skipped by
    // inputsUpdated.
    isShown_ = true;
    inputs_.refreshAppsWhenDue();
    // Run on each showing, because changes that came while the page was hidden were not applied to
    // the draft.
    reconcile();
    commandLine_.refresh();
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
    // An index outside the menu leaves the draft unchanged and emits nothing; the other index
    // setters do the same.
    if (option == nullptr) return;
    draft_.action = *option;
    draftEdited();
}

// The rows depend on the action alone, so a change of action can change which rows the page shows.
QStringList AutomationSettingsModel::rows() const {
    QStringList names;
    for (const auto row : automationRows(draft_.action)) names.push_back(rowName(row));
    return names;
}

QStringList AutomationSettingsModel::destinationTitles() const {
    QStringList titles;
    for (const auto& destination : inputs_.destinations()) titles.push_back(qText(destination.displayName()));
    return titles;
}

int AutomationSettingsModel::destinationIndex() const {
    const auto list = inputs_.destinations();
    const auto selected = selectedAutomationDestination(draft_, list);
    // No selection gives -1. Otherwise the position is looked up by id in the same snapshot that
    // the selection was made from.
    if (!selected) return -1;
    return static_cast<int>(std::ranges::find(list, selected->id, &DestinationBinding::id) - list.begin());
}

QStringList AutomationSettingsModel::profileTitles() const {
    QStringList titles;
    for (const auto& profile : inputs_.profiles()) titles.push_back(qText(profile.name));
    return titles;
}

int AutomationSettingsModel::profileIndex() const {
    const auto list = inputs_.profiles();
    // Works as destinationIndex does, with the profile's id.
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

// A key that is not among the candidates gives -1 here, unlike indexIn.
int AutomationSettingsModel::shortcutKeyIndex() const { return static_cast<int>(shortcutKeyNames().indexOf(qText(draft_.shortcutKey))); }

void AutomationSettingsModel::setDestinationIndex(int index) {
    // Kept in a local because optionAt returns a pointer into it; a temporary list would be gone
    // before the id is read.
    const auto list = inputs_.destinations();
    const auto* option = optionAt(list, index);
    if (option == nullptr) return;
    // Stores the id rather than the index, so the choice still holds if the list is reordered.
    draft_.finderDestinationID = option->id;
    draftEdited();
}

void AutomationSettingsModel::setProfileIndex(int index) {
    const auto list = inputs_.profiles();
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
    // Out-of-range counts are pulled in rather than refused: 0 becomes 1 and 25 becomes 10. The
    // change is announced either way, even if the stored count stays the same.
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
    // The same list that supplies the menu's names, so the index picks the name the user saw.
    const auto names = shortcutKeyNames();
    if (index < 0 || index >= names.size()) return;
    // The draft keeps the key's name as text, which shortcutKeyIndex later looks up again.
    draft_.shortcutKey = names[index].toStdString();
    draftEdited();
}

}  // namespace torvane
