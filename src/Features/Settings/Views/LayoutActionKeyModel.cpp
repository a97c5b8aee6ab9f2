/*
 * Shows the layout action key from the settings and writes a new choice back. Both setCustomKey()
 * and reset() go through write(), so a recorded key and the return to Shift run the same steps in
 * the same order. Views refresh through the store's notification, not from write().
 */
#include "Features/Settings/Views/LayoutActionKeyModel.hpp"

#include "Features/Settings/LayoutSettingsTexts.hpp"
#include "Features/Shared/Views/QtText.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

LayoutActionKeyModel::LayoutActionKeyModel(SettingsStore& store, std::function<void()> clearPendingShortcutGroupSelection,
                                           std::function<void()> registerHotkeys, QObject* parent)
    : QObject(parent),
      store_(store),
      clearPendingShortcutGroupSelection_(std::move(clearPendingShortcutGroupSelection)),
      registerHotkeys_(std::move(registerHotkeys)),
      settingsSubscription_(store.observeSettings([this](const AppSettings&) { Q_EMIT changed(); })) {}

QString LayoutActionKeyModel::label() const {
    const auto& key = store_.settings().layoutActionKey.customKey();
    return key ? QString::fromStdString(KeyBinding::keyDisplayName(key->key)) : QString();
}

int LayoutActionKeyModel::keyCode() const {
    const auto& key = store_.settings().layoutActionKey.customKey();
    return key ? static_cast<int>(key->keyCode) : -1;
}

QString LayoutActionKeyModel::defaultKeyName() const { return qText(defaultLayoutActionKeyName(store_.settings())); }
bool LayoutActionKeyModel::isConflicting() const { return isLayoutActionKeyConflicting(store_); }

void LayoutActionKeyModel::setCustomKey(int keyCode, const QString& key) {
    // -1 is what keyCode() reports for Shift, not a real key; cast to 32 bits unsigned it would
    // become 4294967295.
    if (keyCode < 0) return;
    write(LayoutActionKeySelection::custom(KeyBinding{.keyCode = static_cast<std::uint32_t>(keyCode), .key = key.toStdString()}));
}

void LayoutActionKeyModel::reset() { write(LayoutActionKeySelection::shift()); }

void LayoutActionKeyModel::write(const LayoutActionKeySelection& selection) {
    if (clearPendingShortcutGroupSelection_) clearPendingShortcutGroupSelection_();
    store_.setSettingsThroughKeyPath(&AppSettings::layoutActionKey, selection);
    store_.save();
    // Telemetry learns only whether the key is custom or Shift, not which key was recorded.
    store_.recordSettingChange("layoutActionKey", TelemetryValue::string(selection.isCustom() ? "custom" : "shift"));
    // Comes last so that registration runs with the new key already in the store.
    if (registerHotkeys_) registerHotkeys_();
}

}  // namespace torvane
