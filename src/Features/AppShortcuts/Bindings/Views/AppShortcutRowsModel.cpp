/*
 * Serves the Apps list to QML, one role per value, from rows that are worked out elsewhere and
 * handed in through `setRows`. Rows, accessibility policy and modifiers are replaced together,
 * because `data` combines them: group titles depend on the modifiers and hiding depends on the
 * policy. `data` derives its values on each call and caches nothing. `setRows` compares row ids to
 * choose between doing nothing, announcing changed data and resetting the model.
 */
#include "Features/AppShortcuts/Bindings/Views/AppShortcutRowsModel.hpp"
#include "Features/Shared/Views/QtText.hpp"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>

namespace torvane {

AppShortcutRowsModel::AppShortcutRowsModel(const AppShortcutsServices& services, QObject* parent)
    : QAbstractListModel(parent), services_(services) {}

int AppShortcutRowsModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: Qt asks with a valid parent for the children of a row, and there are none.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QHash<int, QByteArray> AppShortcutRowsModel::roleNames() const {
    return {
        {rowIdRole, "rowId"},
        {nameRole, "name"},
        {iconRole, "icon"},
        {statusTextRole, "statusText"},
        {isDuplicateRole, "isDuplicate"},
        {hasBindingRole, "hasBinding"},
        {keyCodeRole, "keyCode"},
        {keyNameRole, "keyName"},
        {shortcutLayerRole, "shortcutLayer"},
        {isConflictingRole, "isConflicting"},
        {hasRegistrationFailureRole, "hasRegistrationFailure"},
        {canRecordRole, "canRecord"},
        {canRemoveRole, "canRemove"},
        {placeholderRole, "placeholder"},
        {placeholderTitleRole, "placeholderTitle"},
        {helpTextRole, "helpText"},
        {accessibilityNameRole, "accessibilityName"},
        {membershipCountRole, "membershipCount"},
        {groupButtonAccessibilityLabelRole, "groupButtonAccessibilityLabel"},
        {groupMenuTitleRole, "groupMenuTitle"},
        {groupEntriesRole, "groupEntries"},
        {isAccessibilityHiddenRole, "isAccessibilityHidden"},
        {showsDividerRole, "showsDivider"},
        {detailTextRole, "detailText"},
    };
}

QVariant AppShortcutRowsModel::data(const QModelIndex& index, int role) const {
    // An index outside the present rows yields an empty QVariant, so a stale one can't read past
    // the end.
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows_.size()) return {};
    const auto& row = rows_[static_cast<std::size_t>(index.row())];
    const auto state = AppShortcutRecorderControl::state(row.app);
    switch (role) {
        case rowIdRole: return qText(row.id());
        case nameRole: return qText(row.app.localizedName);
        case iconRole: return appIconSource(services_, row.app.identity());
        case statusTextRole: return qText(rowStatusText(row).value_or(""));
        case isDuplicateRole: return row.isDuplicateBinding;
        case hasBindingRole: return row.binding.has_value();
        case keyCodeRole: return row.binding ? static_cast<int>(row.binding->keyBinding.keyCode) : -1;
        case keyNameRole: return row.binding ? qText(row.binding->keyBinding.key) : QString();
        case shortcutLayerRole: return layerName(row.binding ? row.binding->shortcutLayer : HyperShortcutLayer::base);
        case isConflictingRole: return row.isConflicting;
        case hasRegistrationFailureRole: return row.hasRegistrationFailure;
        case canRecordRole: return AppShortcutRecorderControl::canRecord(state);
        case canRemoveRole: return AppShortcutRecorderControl::canRemove(row.binding);
        case placeholderRole: return qText(AppShortcutRecorderControl::placeholder(state));
        case placeholderTitleRole: return qText(AppShortcutRecorderControl::placeholderTitle(state));
        case helpTextRole: return qText(AppShortcutRecorderControl::helpText(state));
        case accessibilityNameRole: return qText(AppShortcutRecorderControl::accessibilityName(row.app));
        // A duplicate row reports 0 however many groups the app is in: two memberships give 2 on a
        // normal row and 0 on a duplicate. The menu title and entries below still use the full
        // memberships.
        case membershipCountRole: return static_cast<int>(row.isDuplicateBinding ? 0 : row.memberships.size());
        case groupButtonAccessibilityLabelRole:
            // The label describes the first membership only, and the empty check is what allows
            // `front()`.
            return row.memberships.empty() ? QString() : qText(row.memberships.front().accessibilityLabel(modifiers_, services_.shortcutNaming));
        case groupMenuTitleRole: return qText(shortcutGroupsMenuTitle(row.memberships.size()));
        case groupEntriesRole: {
            QVariantList entries;
            for (const auto& membership : row.memberships) {
                entries.push_back(QVariantMap{
                    {QStringLiteral("id"), qText(membership.group.id.text())},
                    {QStringLiteral("title"), qText(shortcutGroupMenuEntryTitle(membership.group, modifiers_, services_.shortcutNaming))},
                    {QStringLiteral("accessibilityLabel"), qText(membership.accessibilityLabel(modifiers_, services_.shortcutNaming))},
                });
            }
            return entries;
        }
        // The limit is exclusive: with a limit of 50, index 49 is still exposed and index 50 is
        // hidden.
        case isAccessibilityHiddenRole: return row.accessibilityIndex >= policy_.limit();
        // The last row has no divider: of three rows, row 1 gives 2 < 3 and shows one, row 2 gives
        // 3 < 3 and doesn't.
        case showsDividerRole: return static_cast<std::size_t>(index.row()) + 1 < rows_.size();
        case detailTextRole: return qText(row.distinguishingDetail.value_or(""));
        default: return {};
    }
}

int AppShortcutRowsModel::indexOfRow(const QString& rowId) const {
    const auto found = std::ranges::find_if(rows_, [&](const auto& row) { return qText(row.id()) == rowId; });
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

void AppShortcutRowsModel::setRows(std::vector<AppShortcutRowModel> rows, AppShortcutAccessibilityPolicy policy,
                                   ShortcutModifierSet modifiers) {
    // Lists of different lengths are never equal here, so equal identities also mean an equal row
    // count and no rows to insert or remove.
    const bool sameIdentities = std::ranges::equal(rows, rows_, [](const auto& a, const auto& b) { return a.id() == b.id(); });
    // The policy and modifiers must be compared too: they change what `data` returns even when the
    // rows are equal. The full row comparison comes last, after the cheaper checks.
    if (sameIdentities && policy == policy_ && modifiers == modifiers_ && rows == rows_) return;
    if (sameIdentities) {
        rows_ = std::move(rows);
        policy_ = policy;
        modifiers_ = modifiers;
        // Two empty lists also count as the same identities, and then there is no first or last
        // index to announce. Without a list of roles, the signal tells views that any role may
        // have changed.
        if (!rows_.empty()) Q_EMIT dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1));
        return;
    }
    // Qt requires the rows to change between the begin and end calls, so that views drop their old
    // indexes first. The counter goes up before the end call, so a listener on the reset already
    // reads the new count.
    beginResetModel();
    rows_ = std::move(rows);
    policy_ = policy;
    modifiers_ = modifiers;
    ++resetCount_;
    endResetModel();
}

}  // namespace torvane
