/*
 * Turns the replay controller's state into strings, lists and indices for the settings page, and
 * the page's row and option indices back into controller calls. Getters build their result at each
 * read, and a change in the controller reaches the page as one `changed` signal, after which it
 * reads them again. Permissions take another path: readPermissions asks for them, keeps the
 * finished rows in permissions_ and signals only when they differ. Options and files both travel
 * as plain positions, so each index is checked against the current list before use.
 */
#include "Features/ShortcutReplay/Views/ShortcutReplaySettingsModel.hpp"

#include <QVariantMap>

#include "Features/ShortcutReplay/ShortcutReplayController.hpp"
#include "Features/Shared/Views/QtText.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

namespace {

// The titles follow the order of EnumCases<Option>::all, the same array optionIndex and optionAt
// use. A title's place in the list is therefore the option's index, and reordering the cases moves
// all three together.
template <class Option>
QStringList optionTitles() {
    QStringList titles;
    for (const auto option : EnumCases<Option>::all) titles.push_back(qText(title(option)));
    return titles;
}

// A linear search for the option's place in the titles. A value that is not among the cases gives
// -1, which a Qt combo box shows as no selection.
template <class Option>
int optionIndex(Option option) {
    const auto& all = EnumCases<Option>::all;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == option) return static_cast<int>(i);
    }
    return -1;
}

// The reverse of optionIndex. With three cases, 0 to 2 give an option, while -1 and 3 give
// nullopt, so the setters leave the controller as it is.
template <class Option>
std::optional<Option> optionAt(int index) {
    const auto& all = EnumCases<Option>::all;
    if (index < 0 || static_cast<std::size_t>(index) >= all.size()) return std::nullopt;
    return all[static_cast<std::size_t>(index)];
}

// The title and detail come in as localization keys and are translated here, so callers pass the
// untranslated text. Only `granted` sets isGranted; every other status shows as not granted.
QVariantMap permissionRow(std::string_view title, std::string_view detail, PermissionStatus status) {
    return QVariantMap{
        {QStringLiteral("title"), qText(localized(title))},
        // "Accessibility: Enabled"
        {QStringLiteral("label"), qText(localized(title) + ": " + displayName(status))},
        {QStringLiteral("detail"), qText(localized(detail))},
        {QStringLiteral("isGranted"), status == PermissionStatus::granted},
    };
}

}  // namespace

// services_ is used from here on because the parameter has been moved from. The controller is held
// by reference and must outlive the model.
ShortcutReplaySettingsModel::ShortcutReplaySettingsModel(ShortcutReplaySettingsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    // The handler captures this. subscription_ is declared after the other members, so it is
    // destroyed first, while services_ is still whole.
    subscription_ = services_.controller.observeAnyChange([this] { Q_EMIT changed(); });
    // Fills the rows before a view can read them; no one can be connected yet to the signal this
    // emits.
    readPermissions();
}

QString ShortcutReplaySettingsModel::statusMessage() const { return qText(services_.controller.statusMessage().value()); }

QString ShortcutReplaySettingsModel::currentStepMessage() const {
    const auto& message = services_.controller.currentStepMessage().value();
    return message ? qText(*message) : QString();
}

bool ShortcutReplaySettingsModel::isPlaying() const { return services_.controller.isPlaying(); }

QStringList ShortcutReplaySettingsModel::overlayModeTitles() const { return optionTitles<ShortcutReplayKeystrokeOverlayMode>(); }

int ShortcutReplaySettingsModel::overlayModeIndex() const {
    return optionIndex(services_.controller.keystrokeOverlayMode().value());
}

QStringList ShortcutReplaySettingsModel::overlayAnchorTitles() const {
    return optionTitles<ShortcutReplayKeystrokeOverlayAnchor>();
}

int ShortcutReplaySettingsModel::overlayAnchorIndex() const {
    return optionIndex(services_.controller.keystrokeOverlayAnchor().value());
}

QStringList ShortcutReplaySettingsModel::hyperKeyLabelTitles() const { return optionTitles<ShortcutReplayHyperKeyLabel>(); }

int ShortcutReplaySettingsModel::hyperKeyLabelIndex() const { return optionIndex(services_.controller.hyperKeyLabel().value()); }

QString ShortcutReplaySettingsModel::folderPath() const { return qText(services_.controller.folderURL().string()); }

QVariantList ShortcutReplaySettingsModel::files() const {
    QVariantList rows;
    // The rows keep the controller's order without skipping invalid files, because play and
    // openFile use a row's index directly in the controller's list.
    for (const auto& file : services_.controller.files()) {
        rows.push_back(QVariantMap{
            {QStringLiteral("title"), qText(file.displayName())},
            {QStringLiteral("fileName"), qText(file.url.filename().string())},
            {QStringLiteral("summary"), qText(file.validation.summary())},
            {QStringLiteral("isValid"), file.validation.isValid()},
        });
    }
    return rows;
}

// A permission without a status function counts as deniedOrNotDetermined instead of being called.
void ShortcutReplaySettingsModel::readPermissions() {
    // What the two rows stand for on this desktop: replays post keys with XTEST, and the always-on
    // overlay follows keys with XInput 2. The statuses are the desktop layer's own answers.
    QVariantList rows{
        permissionRow("Accessibility", "Sending the replay's keys to other windows (XTEST).",
                      services_.accessibility.status ? services_.accessibility.status()
                                                     : PermissionStatus::deniedOrNotDetermined),
        permissionRow("Input Monitoring", "Following your own keys for the always-on key overlay (XInput 2).",
                      services_.inputMonitoring.status ? services_.inputMonitoring.status()
                                                       : PermissionStatus::deniedOrNotDetermined),
    };
    // The lists compare by value, row by row. Without this test every showing of the page would
    // signal a change and make the view rebuild equal rows.
    if (rows == permissions_) return;
    permissions_ = std::move(rows);
    Q_EMIT permissionsChanged();
}

void ShortcutReplaySettingsModel::pageShown() {
    services_.controller.reloadFiles();
    readPermissions();
}

void ShortcutReplaySettingsModel::stop() { services_.controller.stop(); }

// This setter and the two below emit nothing themselves: the page hears of a new value only
// through the subscription to the controller.
void ShortcutReplaySettingsModel::setOverlayModeIndex(int index) {
    if (const auto mode = optionAt<ShortcutReplayKeystrokeOverlayMode>(index)) services_.controller.setKeystrokeOverlayMode(*mode);
}

void ShortcutReplaySettingsModel::setOverlayAnchorIndex(int index) {
    if (const auto anchor = optionAt<ShortcutReplayKeystrokeOverlayAnchor>(index)) {
        services_.controller.setKeystrokeOverlayAnchor(*anchor);
    }
}

void ShortcutReplaySettingsModel::setHyperKeyLabelIndex(int index) {
    if (const auto label = optionAt<ShortcutReplayHyperKeyLabel>(index)) services_.controller.setHyperKeyLabel(*label);
}

void ShortcutReplaySettingsModel::openFolder() { services_.controller.openFolder(); }

void ShortcutReplaySettingsModel::createExample() { services_.controller.createExampleFile(true); }

void ShortcutReplaySettingsModel::reload() { services_.controller.reloadFiles(); }

void ShortcutReplaySettingsModel::validateFiles() { services_.controller.reloadFiles(); }

// The prompt's result is dropped, and the statuses are read again instead. An answer the user
// gives after this call returns shows at the next read, for example when the page is shown again.
void ShortcutReplaySettingsModel::requestPermission(int index) {
    if (index == 0 && services_.accessibility.requestPrompt) services_.accessibility.requestPrompt();
    if (index == 1 && services_.inputMonitoring.requestPrompt) static_cast<void>(services_.inputMonitoring.requestPrompt());
    readPermissions();
}

void ShortcutReplaySettingsModel::openPermissionSettings(int index) {
    if (index == 0 && services_.accessibility.openSystemSettings) services_.accessibility.openSystemSettings();
    if (index == 1 && services_.inputMonitoring.openSystemSettings) services_.inputMonitoring.openSystemSettings();
}

void ShortcutReplaySettingsModel::play(int index) {
    const auto& files = services_.controller.files();
    // Checked against the list as it is now, which a reload may have shortened since the page took
    // its index: with two files, 2 is ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= files.size()) return;
    // A copy: playing replaces the controller's list, and the row's record with it.
    const auto file = files[static_cast<std::size_t>(index)].url;
    // The playback task runs on its own; the page only follows the controller's state.
    static_cast<void>(services_.controller.play(file, services_.controller.startupDelayMs()));
}

void ShortcutReplaySettingsModel::openFile(int index) {
    const auto& files = services_.controller.files();
    if (index < 0 || static_cast<std::size_t>(index) >= files.size() || !services_.openFile) return;
    // A copy of the path, so it stays valid even if the handler leads to a reload of the list.
    const auto file = files[static_cast<std::size_t>(index)].url;
    services_.openFile(file);
}

}  // namespace torvane
