/*
 * Keeps a cached list of global shortcut rows for QML and passes edits on to the store and
 * coordinator. refresh() rebuilds rows_ from the settings, the conflicts and the registration
 * failures, then emits changed(), after which QML reads slices of the cache through rowMaps().
 * record() and remove() check the row against that same cache and leave rows_ alone, so an edit
 * shows up once an observer has called refresh() again.
 */
#include "Features/Settings/Views/ShortcutsSettingsModel.hpp"
#include "Features/Shared/Views/QtText.hpp"

#include "Settings/SettingsStore.hpp"

namespace torvane {

ShortcutsSettingsModel::ShortcutsSettingsModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)) {
    // The callbacks capture this. subscriptions_ is the last member declared, so it is destroyed
    // before the rows_ and dependencies_ that refresh() uses.
    subscriptions_.push_back(dependencies_.store.observeSettings([this](const AppSettings&) { refresh(); }));
    // Calling an empty std::function throws, so this hook is tested first. Without it, failures
    // are read again only when the settings change.
    if (dependencies_.observeRegistrationFailures) {
        subscriptions_.push_back(dependencies_.observeRegistrationFailures([this] { refresh(); }));
    }
    // Fills rows_ before the first read, whether or not an observer calls back on subscribing.
    refresh();
}

void ShortcutsSettingsModel::refresh() {
    rows_ = globalShortcutRows(dependencies_.store.settings(), dependencies_.store.shortcuts().shortcutConflicts(),
                               dependencies_.registrationFailures ? dependencies_.registrationFailures()
                                                                  : std::vector<ShortcutRegistrationFailure>{});
    // Comes after rows_ is replaced, because a getter run by this signal reads rows_ and would
    // otherwise return the old rows.
    Q_EMIT changed();
}

QVariantList ShortcutsSettingsModel::rowMaps(std::size_t from, std::size_t to) const {
    QVariantList list;
    // The range is half open and cut off at the end of rows_: with three rows, rowMaps(2, 4) gives
    // just row 2.
    for (std::size_t i = from; i < to && i < rows_.size(); ++i) {
        const auto& row = rows_[i];
        // "row" is the index in the whole list, not in the slice, so the cycle rows carry 2 and 3,
        // the numbers record() and remove() take. A row without a binding gets key code -1 and an
        // empty key name.
        list.push_back(QVariantMap{
            {QStringLiteral("row"), static_cast<int>(i)},
            {QStringLiteral("symbol"), qText(row.symbol)},
            {QStringLiteral("title"), qText(row.title)},
            {QStringLiteral("description"), qText(row.description)},
            {QStringLiteral("accessibilityName"), qText(row.accessibilityName)},
            {QStringLiteral("accessibilityDescription"), qText(row.accessibilityDescription)},
            {QStringLiteral("keyCode"), row.binding ? static_cast<int>(row.binding->keyCode) : -1},
            {QStringLiteral("keyName"), row.binding ? qText(row.binding->key) : QString()},
            {QStringLiteral("shortcutLayer"), row.layer == HyperShortcutLayer::second ? QStringLiteral("second") : QStringLiteral("base")},
            {QStringLiteral("isConflicting"), row.isConflicting},
            {QStringLiteral("hasRegistrationFailure"), row.hasRegistrationFailure},
            {QStringLiteral("isEnabled"), row.isEnabled},
            {QStringLiteral("clipsIcon"), row.clipsIcon},
        });
    }
    return list;
}

QVariantList ShortcutsSettingsModel::historyRows() const { return rowMaps(0, 2); }
QVariantList ShortcutsSettingsModel::cycleRows() const { return rowMaps(2, 4); }

QVariantMap ShortcutsSettingsModel::appShortcutModifiers() const {
    const auto& modifiers = dependencies_.store.settings().appShortcutModifiers;
    return {{QStringLiteral("command"), modifiers.command},
            {QStringLiteral("control"), modifiers.control},
            {QStringLiteral("option"), modifiers.option},
            {QStringLiteral("shift"), modifiers.shift}};
}

void ShortcutsSettingsModel::record(int row, int keyCode, const QString& key, int layer) {
    // A negative key code has to stop here: cast to 32 unsigned bits, -1 would become 4294967295.
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size() || keyCode < 0) return;
    if (!rows_[static_cast<std::size_t>(row)].isEnabled) return;
    // Layer 1 means the second layer and any other number the base layer. The cached row's own
    // identifier is passed on, not the index.
    changeGlobalShortcut(dependencies_.store, dependencies_.coordinator, rows_[static_cast<std::size_t>(row)].row,
                         KeyBinding{static_cast<std::uint32_t>(keyCode), key.toStdString()},
                         layer == 1 ? HyperShortcutLayer::second : HyperShortcutLayer::base);
}

void ShortcutsSettingsModel::remove(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
    if (!rows_[static_cast<std::size_t>(row)].isEnabled) return;
    // The missing binding is what makes this a removal; otherwise the call is the same as in
    // record().
    changeGlobalShortcut(dependencies_.store, dependencies_.coordinator, rows_[static_cast<std::size_t>(row)].row, std::nullopt,
                         HyperShortcutLayer::base);
}

}  // namespace torvane
