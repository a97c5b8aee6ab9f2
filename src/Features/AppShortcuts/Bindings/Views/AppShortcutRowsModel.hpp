#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

#include "Features/AppShortcuts/Bindings/AppShortcutsListModel.hpp"
#include "Features/AppShortcuts/Bindings/Views/AppShortcutsServices.hpp"

namespace torvane {

// The rows of the Apps list as a keyed list: a new set of rows with the same identities in the
// same order updates the rows in place (so a row's icon and controls stay), anything else resets.
// Every value a row shows is a role. Main thread.
class AppShortcutRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Apps page's model.")

public:
    enum Role {
        rowIdRole = Qt::UserRole + 1,
        nameRole,
        iconRole,
        statusTextRole,
        isDuplicateRole,
        hasBindingRole,
        keyCodeRole,
        keyNameRole,
        shortcutLayerRole,
        isConflictingRole,
        hasRegistrationFailureRole,
        canRecordRole,
        canRemoveRole,
        placeholderRole,
        placeholderTitleRole,
        helpTextRole,
        accessibilityNameRole,
        membershipCountRole,
        groupButtonAccessibilityLabelRole,
        groupMenuTitleRole,
        groupEntriesRole,
        isAccessibilityHiddenRole,
        showsDividerRole,
        detailTextRole,
    };

    explicit AppShortcutRowsModel(const AppShortcutsServices& services, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The place of the row with that id, or -1.
    Q_INVOKABLE int indexOfRow(const QString& rowId) const;

    void setRows(std::vector<AppShortcutRowModel> rows, AppShortcutAccessibilityPolicy policy, ShortcutModifierSet modifiers);
    const std::vector<AppShortcutRowModel>& rows() const { return rows_; }
    // How many times the rows were replaced as a whole (the rest were updates in place).
    int resetCount() const { return resetCount_; }

private:
    const AppShortcutsServices& services_;
    std::vector<AppShortcutRowModel> rows_;
    AppShortcutAccessibilityPolicy policy_;
    ShortcutModifierSet modifiers_;
    int resetCount_ = 0;
};

}  // namespace torvane
