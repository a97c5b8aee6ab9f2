/*
 * Runs the Apps page: it gathers settings, installed apps, conflicts and registration failures
 * into one view data value, and keeps the screens opened above the list. Store, catalog and
 * failure notifications all end in `refresh`, which rebuilds `data_` and passes the rows on.
 * Navigation is separate: each change to `navigation_` must be followed by `routeUpdated`, which
 * builds the model of the top screen. Edits go to the store and come back through its
 * notification. `pageShown` starts each visit from a clean list and opens the door to routes that
 * other parts leave in the router.
 */
#include "Features/AppShortcuts/Bindings/Views/AppShortcutsPageModel.hpp"
#include "Features/Shared/Views/QtText.hpp"

#include <algorithm>

#include "Features/Settings/SettingsRouter.hpp"
#include "Foundation/Localization.hpp"
#include "Platform/Applications/ApplicationCatalog.hpp"
#include "Settings/SettingsStore.hpp"
#include "Settings/ShortcutDisplayOrder.hpp"
#include "Features/AppShortcuts/ShortcutGroups/ShortcutGroupEditor.hpp"

namespace torvane {

// The rows model keeps a reference to the services, so it must be given the member and not the
// parameter, which has been moved from. `services_` therefore has to be initialised before
// `rows_`.
AppShortcutsPageModel::AppShortcutsPageModel(AppShortcutsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), rows_(std::make_unique<AppShortcutRowsModel>(services_)) {
    subscriptions_.push_back(services_.store.observeSettings([this](const AppSettings&) { refresh(); }));
    subscriptions_.push_back(services_.catalog.observeInstalledApps([this](const auto&) { refresh(); }));
    if (services_.observeRegistrationFailures) {
        subscriptions_.push_back(services_.observeRegistrationFailures([this] { refresh(); }));
    }
    // While the page is hidden the route stays in the router, and the next `pageShown` picks it
    // up.
    subscriptions_.push_back(services_.router.pendingAppShortcutsRoute().subscribe([this](const auto&) {
        if (isShown_) takePendingRoute();
    }));
    refresh();
}

AppShortcutsPageModel::~AppShortcutsPageModel() {
    // The detail pane and the rows read the services: they go before them.
    detail_.reset();
    previousDetail_.reset();
    groupEditor_.reset();
    previousGroupEditor_.reset();
    subscriptions_.clear();
}

// Rebuilds everything from the current sources instead of patching, so any notification can call
// it in any order. The search text and filter are inputs as well, which is why their setters end
// here.
void AppShortcutsPageModel::refresh() {
    const auto& settings = services_.store.settings();
    AppShortcutsListInputs inputs;
    inputs.bindings = settings.bindings;
    inputs.listedApps = listedApps(services_.catalog.installedApps(), inputs.bindings);
    inputs.shortcutGroups = settings.shortcutGroups;
    inputs.conflicts = services_.store.shortcuts().shortcutConflicts();
    // Without the callback the inputs keep an empty failure list.
    if (services_.registrationFailures) inputs.registrationFailures = services_.registrationFailures();
    inputs.searchText = searchText_.toStdString();
    inputs.filter = filter_;
    data_ = makeAppShortcutsViewData(inputs);
    // The rows model gets a copy of `data_.rows` in the same order. Row numbers coming from the
    // view can therefore be looked up in `data_` by `rowAt`.
    rows_->setRows(data_.rows, data_.accessibilityPolicy, settings.appShortcutModifiers);
    Q_EMIT listChanged();
    // A group that was renamed or deleted changes the title of its screen.
    if (routeKind() == QStringLiteral("group")) Q_EMIT routeChanged();
}

void AppShortcutsPageModel::setSearchText(const QString& text) {
    if (text == searchText_) return;
    searchText_ = text;
    refresh();
}

void AppShortcutsPageModel::setListFilter(int filter) {
    const auto& cases = allCases<AppShortcutListFilter>();
    // The filter arrives as a position in `allCases`, the same order `filterTitles` uses.
    // Positions outside it and the filter already chosen are ignored, which saves a rebuild.
    if (filter < 0 || static_cast<std::size_t>(filter) >= cases.size() || cases[static_cast<std::size_t>(filter)] == filter_) return;
    filter_ = cases[static_cast<std::size_t>(filter)];
    refresh();
}

QStringList AppShortcutsPageModel::filterTitles() const {
    QStringList titles;
    for (const auto filter : allCases<AppShortcutListFilter>()) {
        // The titles carry counts from `data_`, so they can change with each `refresh` and not
        // only with the filter.
        titles.push_back(qText(filterTitle(filter, data_.conflictingAppShortcutCount, data_.unavailableAppShortcutCount)));
    }
    return titles;
}

QString AppShortcutsPageModel::emptyAppsMessage() const { return qText(torvane::emptyAppsMessage(filter_, searchText_.toStdString())); }

QString AppShortcutsPageModel::accessibilityLimitNotice() const {
    return qText(data_.accessibilityPolicy.limitNotice().value_or(""));
}

QVariantList AppShortcutsPageModel::shortcutGroups() const {
    const auto& settings = services_.store.settings();
    QVariantList list;
    // The groups are listed in display order, which need not be the order they are stored in. The
    // conflict and failure marks come from `data_`, as the last `refresh` computed them.
    for (const AppShortcutGroup* group : inDisplayOrder(settings.shortcutGroups)) {
        const auto status = shortcutGroupRowStatus(*group, data_.conflictingGroupIDs.contains(group->id),
                                                   data_.failedGroupIDs.contains(group->id));
        QStringList icons;
        // At most three icons are sent: a group of five members gives three icons, while its
        // member count still says 5.
        for (std::size_t i = 0; i < group->members.size() && i < 3; ++i) icons.push_back(appIconSource(services_, group->members[i]));
        list.push_back(QVariantMap{
            {QStringLiteral("id"), qText(group->id.text())},
            {QStringLiteral("name"), qText(group->displayName())},
            {QStringLiteral("shortcutText"), qText(shortcutGroupShortcutText(*group, settings.appShortcutModifiers, services_.shortcutNaming))},
            {QStringLiteral("isConflicting"), data_.conflictingGroupIDs.contains(group->id)},
            {QStringLiteral("hasRegistrationFailure"), data_.failedGroupIDs.contains(group->id)},
            {QStringLiteral("memberCount"), static_cast<int>(group->members.size())},
            {QStringLiteral("membersLine"), qText(membersLine(*group))},
            {QStringLiteral("status"), qText(status)},
            {QStringLiteral("statusIsWarning"), group->keyBinding.has_value()},
            {QStringLiteral("icons"), icons},
            {QStringLiteral("keyCode"), group->keyBinding ? static_cast<int>(group->keyBinding->keyCode) : -1},
            {QStringLiteral("keyName"), group->keyBinding ? qText(group->keyBinding->key) : QString()},
            {QStringLiteral("shortcutLayer"), layerName(group->shortcutLayer)},
            {QStringLiteral("recorderAccessibilityName"), qText(localizedFormat("Shortcut for %@", {group->displayName()}))},
        });
    }
    return list;
}

QVariantMap AppShortcutsPageModel::appShortcutModifiers() const { return modifierMap(services_.store.settings().appShortcutModifiers); }

QString AppShortcutsPageModel::routeKind() const {
    if (navigation_.path.empty()) return {};
    // Only the top of the path decides the kind. The empty string returned above means the list
    // itself is showing.
    return std::holds_alternative<InstalledAppSnapshot>(navigation_.path.back().destination) ? QStringLiteral("app")
                                                                                           : QStringLiteral("group");
}

QString AppShortcutsPageModel::routeTitle() const {
    if (navigation_.path.empty()) return qText(localized("Apps"));
    const auto& destination = navigation_.path.back().destination;
    if (const auto* app = std::get_if<InstalledAppSnapshot>(&destination)) return qText(app->localizedName);
    const auto& id = std::get<AppShortcutsRoute::ShortcutGroup>(destination).id;
    // The route holds only the id, so the group is looked up on each read and a rename shows at
    // once. A group that has been deleted gives an empty title.
    const auto group = shortcutGroupForRoute(services_.store.settings().shortcutGroups, id);
    return group ? qText(group->displayName()) : QString();
}

// Builds the model for the top of the path. At most one of `detail_` and `groupEditor_` is set
// afterwards; both are null on the list, and also when the group of a group route no longer
// exists.
void AppShortcutsPageModel::routeUpdated() {
    // The pane on screen lets go of its model only once the route has changed: the model stays
    // until the next change.
    previousDetail_ = std::move(detail_);
    // Moving the current models here destroys the ones kept from the change before. Going from A
    // to B keeps A alive, and going on to C destroys A and keeps B.
    previousGroupEditor_ = std::move(groupEditor_);
    if (!navigation_.path.empty()) {
        const auto& destination = navigation_.path.back().destination;
        if (const auto* app = std::get_if<InstalledAppSnapshot>(&destination)) {
            detail_ = std::make_unique<AppShortcutDetailModel>(services_, *app);
        } else if (auto group = shortcutGroupForRoute(services_.store.settings().shortcutGroups,
                                                      std::get<AppShortcutsRoute::ShortcutGroup>(destination).id)) {
            // The editor works on its own copy of the group and on the app list as it is now.
            groupEditor_ = std::make_unique<ShortcutGroupEditorModel>(
                services_, std::move(*group), listedApps(services_.catalog.installedApps(), services_.store.settings().bindings));
            // Queued: the editor that asks is still running its own edit.
            QObject::connect(groupEditor_.get(), &ShortcutGroupEditorModel::closed, this,
                             [this, editor = groupEditor_.get()] {
                                 // By the time the queued call runs, another screen may be open.
                                 // Comparing the pointers makes sure that only the editor still on
                                 // top goes back, so a late signal can't close a different screen.
                                 if (editor == groupEditor_.get()) goBack();
                             }, Qt::QueuedConnection);
        }
    }
    // Emitted last, so that whoever reads the new route finds its model in place.
    Q_EMIT routeChanged();
}

// Works on a copy of the router's value, because taking the route empties only the local optional.
// The router has to be cleared separately, or the same route would be opened again on the next
// visit.
void AppShortcutsPageModel::takePendingRoute() {
    auto pending = services_.router.pendingAppShortcutsRoute().value();
    if (!pending) return;
    navigation_.takePendingRoute(pending);
    // Clearing the router is a change too: it comes back here and finds nothing.
    services_.router.pendingAppShortcutsRoute().set(std::nullopt);
    // Runs after the router is cleared, so the models for the new path are built once.
    routeUpdated();
}

// The order matters: the reset of the path must come before the pending route is taken, or it
// would throw that route away. The search text and filter are set directly instead of through
// their setters, so that one `refresh` covers both.
void AppShortcutsPageModel::pageShown() {
    isShown_ = true;
    searchText_.clear();
    filter_ = AppShortcutListFilter::all;
    navigation_ = {};
    refresh();
    routeUpdated();
    takePendingRoute();
    if (services_.refreshInstalledApplications) services_.refreshInstalledApplications(false);
}

void AppShortcutsPageModel::pageHidden() { isShown_ = false; }

// The pointer leads into `data_.rows` and is valid only until the next `refresh`. Callers must
// copy what they need before any edit. A row out of range gives null.
const AppShortcutRowModel* AppShortcutsPageModel::rowAt(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= data_.rows.size()) return nullptr;
    return &data_.rows[static_cast<std::size_t>(row)];
}

void AppShortcutsPageModel::openApp(int row) {
    if (const auto* model = rowAt(row)) {
        // The route takes its own copy of the app, so the open pane doesn't depend on the row
        // staying in the list.
        navigation_.open(AppShortcutsRoute::app(model->app));
        routeUpdated();
    }
}

void AppShortcutsPageModel::openGroup(const QString& groupID) {
    // Only text that isn't a valid id is rejected here. Whether the group exists is found out in
    // `routeUpdated`.
    if (const auto id = Uuid::parse(groupID.toStdString())) {
        navigation_.open(AppShortcutsRoute::shortcutGroup(*id));
        routeUpdated();
    }
}

void AppShortcutsPageModel::goBack() {
    // On the list there is nothing to close, and returning early keeps `routeUpdated` from
    // dropping the previous models for no change.
    if (navigation_.path.empty()) return;
    navigation_.goBack();
    routeUpdated();
}

// The group must be saved before its route is opened, because `routeUpdated` looks it up in the
// store by id and would otherwise build no editor.
void AppShortcutsPageModel::createShortcutGroup() {
    const auto group = makeNewShortcutGroup(services_.store.settings().shortcutGroups, Uuid::random());
    services_.store.shortcuts().saveShortcutGroup(group);
    navigation_.open(AppShortcutsRoute::shortcutGroup(group.id));
    routeUpdated();
}

// Returns a copy, or nothing when the id can't be parsed or no stored group has it. Changes to the
// copy take effect only once it is saved.
std::optional<AppShortcutGroup> AppShortcutsPageModel::storedGroup(const QString& groupID) const {
    const auto id = Uuid::parse(groupID.toStdString());
    if (!id) return std::nullopt;
    return shortcutGroupForRoute(services_.store.settings().shortcutGroups, *id);
}

// The one path for shortcut edits to a group. A pending group selection is cleared before the
// group changes, and hotkeys are registered after the save, so that registration follows the new
// settings. Both callbacks are optional.
void AppShortcutsPageModel::saveGroupShortcut(AppShortcutGroup group) {
    if (services_.coordinator.clearPendingShortcutGroupSelection) services_.coordinator.clearPendingShortcutGroupSelection();
    services_.store.shortcuts().saveShortcutGroup(group);
    if (services_.coordinator.registerHotkeys) services_.coordinator.registerHotkeys();
}

void AppShortcutsPageModel::recordGroupShortcut(const QString& groupID, int keyCode, const QString& key, int layer) {
    auto group = storedGroup(groupID);
    if (!group || keyCode < 0) return;
    // Starting from the stored group keeps its name, members and other settings; only the key and
    // the layer are replaced.
    group->keyBinding = KeyBinding{static_cast<std::uint32_t>(keyCode), key.toStdString()};
    group->shortcutLayer = layerFromIndex(layer);
    saveGroupShortcut(std::move(*group));
}

void AppShortcutsPageModel::clearGroupShortcut(const QString& groupID) {
    auto group = storedGroup(groupID);
    if (!group) return;
    group->keyBinding.reset();
    // The layer goes back to base along with the key, so no old layer is left on a group without a
    // shortcut.
    group->shortcutLayer = HyperShortcutLayer::base;
    saveGroupShortcut(std::move(*group));
}

// Keeps the same order as `saveGroupShortcut`: clear the selection, change the store, then
// register hotkeys.
void AppShortcutsPageModel::deleteGroup(const QString& groupID) {
    const auto group = storedGroup(groupID);
    if (!group) return;
    if (services_.coordinator.clearPendingShortcutGroupSelection) services_.coordinator.clearPendingShortcutGroupSelection();
    services_.store.shortcuts().removeShortcutGroup(*group);
    if (services_.coordinator.registerHotkeys) services_.coordinator.registerHotkeys();
}

void AppShortcutsPageModel::recordShortcut(int row, int keyCode, const QString& key, int layer) {
    const auto* model = rowAt(row);
    if (model == nullptr || keyCode < 0) return;
    // Copies: the edit rebuilds the rows.
    const auto app = model->app;
    const auto binding = model->binding;
    AppShortcutRecorderControl(services_.store, services_.coordinator)
        .record(app, binding, KeyBinding{static_cast<std::uint32_t>(keyCode), key.toStdString()}, layerFromIndex(layer));
}

void AppShortcutsPageModel::removeShortcut(int row) {
    const auto* model = rowAt(row);
    if (model == nullptr) return;
    // Copied for the same reason as in `recordShortcut`: `model` can dangle once the removal
    // triggers a `refresh`.
    const auto binding = model->binding;
    AppShortcutRecorderControl(services_.store, services_.coordinator).remove(binding);
}

}  // namespace torvane
