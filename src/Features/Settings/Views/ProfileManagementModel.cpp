/*
 * Exposes profile management and automatic profile switching to QML as flat lists and strings.
 * Reads go straight to the store, the switching controller or the sheet state at the time of the
 * call, so nothing is cached here and one changed signal is enough to refresh every notifying
 * property. Edits of the sheet run through perform, which signals after the operation, while the
 * automation setters write to the controller and rely on its observers to signal. The sheet state
 * holds what is selected, being renamed or open for details, and reset replaces it as a whole.
 */
#include "Features/Settings/Views/ProfileManagementModel.hpp"

#include <QVariantMap>

#include "Features/Settings/AutomaticProfilePickerRow.hpp"
#include "Features/Settings/AutomaticProfileSwitchingController.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

namespace {

// The length is passed explicitly, so the view needs no terminating zero. The bytes are copied
// into the QString, so the result may outlive the string behind the view.
QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

}  // namespace

// The sheet state is built from the dependencies_ member, not from the parameter, which has
// already been moved from by then. This works because dependencies_ is declared before state_ and
// so is initialised first.
ProfileManagementModel::ProfileManagementModel(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      dependencies_(std::move(dependencies)),
      state_(std::make_unique<ProfileManagementSheetState>(dependencies_.store, dependencies_.profileSwitch)) {
    subscriptions_.push_back(dependencies_.store.observeDocument([this](const SettingsDocument&) { Q_EMIT changed(); }));
    // The sheet state is told first, so that views reading selection or rename values in response
    // to changed see the state after the switch.
    subscriptions_.push_back(dependencies_.store.observeActiveProfileID([this](const std::string&) {
        state_->activeProfileChanged();
        Q_EMIT changed();
    }));
    subscriptions_.push_back(dependencies_.automaticSwitching.observeConfiguration(
        [this](const AutomaticProfileSwitchingConfiguration&) { Q_EMIT changed(); }));
    subscriptions_.push_back(dependencies_.automaticSwitching.observeIsPortableMac([this](const bool&) { Q_EMIT changed(); }));
}

// Members are destroyed in reverse order of declaration, so the subscriptions go before the state_
// and dependencies_ that their callbacks use.
ProfileManagementModel::~ProfileManagementModel() = default;

// Runs one operation on the current sheet state and then signals, whether or not the operation
// altered anything. Changes such as a rename in progress live in the sheet state, which this class
// does not observe, so without the signal here the views would keep showing old values. An
// operation that also writes to the store can lead to further changed signals from the observers.
template <typename Operation>
void ProfileManagementModel::perform(Operation&& operation) {
    operation(*state_);
    Q_EMIT changed();
}

QVariantList ProfileManagementModel::profiles() const {
    QVariantList list;
    for (const auto& profile : dependencies_.store.profileSummaries()) {
        list.append(QVariantMap{{"id", text(profile.id)},
                                {"name", text(profile.name)},
                                {"icon", text(rawValue(profile.icon))},
                                {"isActive", profile.isActive},
                                {"isSelected", state_->selectedProfileID() == profile.id},
                                {"isRenaming", state_->renamingProfileID() == profile.id}});
    }
    return list;
}

// An empty string stands for no rename in progress. Converting within the same expression matters,
// because the value returned by value_or may be a temporary that ends with it.
QString ProfileManagementModel::renamingProfileID() const { return text(state_->renamingProfileID().value_or("")); }
bool ProfileManagementModel::isPortableMac() const { return dependencies_.automaticSwitching.isPortableMac(); }
bool ProfileManagementModel::isAutomationEnabled() const { return dependencies_.automaticSwitching.isEnabled(); }

QVariantList ProfileManagementModel::pickerRows() const {
    const auto& configuration = dependencies_.automaticSwitching.configuration();
    // Fetched once, so both rows are built from the same list of profiles.
    const auto profiles = dependencies_.store.profileSummaries();
    QVariantList rows;
    for (const auto setup : {AutomaticProfileDisplaySetup::externalDisplay, AutomaticProfileDisplaySetup::builtInDisplayOnly}) {
        // The row builder decides titles, menu text and the attention flag from the setup, the
        // enabled state and the profile assigned to that setup. The code below just converts its
        // result for QML.
        const auto row = makeAutomaticProfilePickerRow(setup, configuration.isEnabled, profiles, configuration.profileID(setup));
        QVariantList items;
        for (const auto& item : row.items) {
            items.append(QVariantMap{{"id", text(item.profileID)}, {"name", text(item.name)}, {"isChecked", item.isChecked}});
        }
        rows.append(QVariantMap{{"setup", text(rawValue(setup))},
                                {"title", text(row.title)},
                                {"description", text(row.description)},
                                {"needsAttention", row.needsAttention},
                                {"menuText", text(row.menuText)},
                                {"isMenuEnabled", row.isMenuEnabled},
                                {"items", items}});
    }
    return rows;
}

QString ProfileManagementModel::detailsName() const {
    // With no profile open for details the name is an empty string, so a caller tells that case
    // apart through isEditingDetails.
    return state_->profileToEdit() ? text(state_->profileToEdit()->name) : QString();
}

QString ProfileManagementModel::detailsIcon() const {
    return state_->profileToEdit() ? text(rawValue(state_->profileToEdit()->icon)) : QString();
}

QVariantList ProfileManagementModel::iconChoices() const {
    QVariantList list;
    for (const auto icon : EnumCases<SettingsProfileIcon>::all) {
        list.append(QVariantMap{{"icon", text(rawValue(icon))}, {"title", text(profileIconTitle(icon))}});
    }
    return list;
}

void ProfileManagementModel::reset() {
    // Replacing the object drops any selection, rename or open details in one go. The active
    // profile observer reaches the state through the state_ member at call time, so it follows the
    // replacement without subscribing again.
    state_ = std::make_unique<ProfileManagementSheetState>(dependencies_.store, dependencies_.profileSwitch);
    Q_EMIT changed();
}

void ProfileManagementModel::activate(const QString& profileID) {
    perform([&](ProfileManagementSheetState& state) { state.activate(profileID.toStdString()); });
}
void ProfileManagementModel::startRenaming(const QString& profileID) {
    perform([&](ProfileManagementSheetState& state) { state.startRenaming(profileID.toStdString()); });
}
void ProfileManagementModel::commitRename(const QString& profileID, const QString& proposedName) {
    perform([&](ProfileManagementSheetState& state) { state.commitRename(profileID.toStdString(), proposedName.toStdString()); });
}
void ProfileManagementModel::cancelRename() {
    perform([](ProfileManagementSheetState& state) { state.cancelRename(); });
}
void ProfileManagementModel::edit(const QString& profileID) {
    perform([&](ProfileManagementSheetState& state) { state.edit(profileID.toStdString()); });
}
void ProfileManagementModel::commitDetails(const QString& name, const QString& icon) {
    // Spark is the fallback: an icon string that matches no raw value leaves it in place, and the
    // details are still committed with the given name. A string equal to another case's raw value
    // replaces it during the loop.
    SettingsProfileIcon chosen = SettingsProfileIcon::spark;
    for (const auto candidate : EnumCases<SettingsProfileIcon>::all) {
        if (text(rawValue(candidate)) == icon) chosen = candidate;
    }
    perform([&](ProfileManagementSheetState& state) { state.commitDetails(name.toStdString(), chosen); });
}
void ProfileManagementModel::dismissDetails() {
    perform([](ProfileManagementSheetState& state) { state.dismissDetails(); });
}
void ProfileManagementModel::duplicateSelected() {
    perform([](ProfileManagementSheetState& state) { state.duplicateSelected(); });
}
void ProfileManagementModel::createEmpty() {
    perform([](ProfileManagementSheetState& state) { state.createEmpty(); });
}
void ProfileManagementModel::deleteSelected() {
    perform([](ProfileManagementSheetState& state) { state.deleteSelected(); });
}
// Bypasses perform because the sheet state is not involved. The views refresh through the
// configuration observer registered in the constructor.
void ProfileManagementModel::setAutomationEnabled(bool isEnabled) { dependencies_.automaticSwitching.setEnabled(isEnabled); }

void ProfileManagementModel::chooseProfile(const QString& setup, const QString& profileID) {
    // A setup string that does not parse is ignored, so no assignment is written. The profile ID
    // is passed on as given.
    if (const auto parsed = automaticProfileDisplaySetup(setup.toStdString())) {
        dependencies_.automaticSwitching.setProfileID(profileID.toStdString(), *parsed);
    }
}

}  // namespace torvane
