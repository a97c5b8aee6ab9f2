/*
 * Compares each list given to setRows with the held one and tells the views the difference as
 * removals, moves, inserts and data changes. keyOf decides which rows count as the same, and
 * hasRepeatedKeys picks between this merge, which needs unique keys, and a full model reset.
 * rowsChanged follows once the rows are final.
 */
#include "Features/Shared/Views/KeyedListModel.hpp"

#include <QSet>
#include <QVariantMap>

namespace torvane {

// Rows already held are not compared again; the new field counts from the next setRows on.
void KeyedListModel::setKeyField(const QString& keyField) {
    if (keyField == keyField_) return;
    keyField_ = keyField;
    Q_EMIT keyFieldChanged();
}

// A map without the field yields an invalid QVariant, so two such rows count as repeated keys and
// lead to a reset.
QVariant KeyedListModel::keyOf(const QVariant& row) const {
    if (!keyField_.isEmpty() && row.typeId() == QMetaType::QVariantMap) return row.toMap().value(keyField_);
    return row;
}

bool KeyedListModel::hasRepeatedKeys(const QVariantList& rows) const {
    for (qsizetype at = 0; at < rows.size(); ++at) {
        const QVariant key = keyOf(rows[at]);
        for (qsizetype other = at + 1; other < rows.size(); ++other) {
            if (keyOf(rows[other]) == key) return true;
        }
    }
    return false;
}

void KeyedListModel::setRows(const QVariantList& rows) {
    if (rows == rows_) return;
    // The held rows are checked too: they may have come in through a reset, or under another key
    // field.
    if (hasRepeatedKeys(rows) || hasRepeatedKeys(rows_)) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    } else {
        mergeRows(rows);
    }
    Q_EMIT rowsChanged();
}

// With keys a, b, c held and c, a, d given: b is removed, c moves from 1 to 0, a stays at 1 and d
// is inserted at 2.
void KeyedListModel::mergeRows(const QVariantList& rows) {
    const auto indexOfKey = [this](const QVariantList& list, const QVariant& key, qsizetype from) -> qsizetype {
        for (qsizetype at = from; at < list.size(); ++at) {
            if (keyOf(list[at]) == key) return at;
        }
        return -1;
    };
    // The rows that went, from the end so that the places of the others hold.
    for (qsizetype at = rows_.size() - 1; at >= 0; --at) {
        if (indexOfKey(rows, keyOf(rows_[at]), 0) >= 0) continue;
        beginRemoveRows(QModelIndex(), static_cast<int>(at), static_cast<int>(at));
        rows_.removeAt(at);
        endRemoveRows();
    }
    // Then place by place: the row already there, one from further down, or a new one.
    for (qsizetype at = 0; at < rows.size(); ++at) {
        const QVariant key = keyOf(rows[at]);
        if (at >= rows_.size() || keyOf(rows_[at]) != key) {
            // Places before `at` are already final, so the search starts after it. A move
            // therefore goes up the list, where Qt takes the target index without an offset.
            const qsizetype from = indexOfKey(rows_, key, at + 1);
            if (from >= 0) {
                beginMoveRows(QModelIndex(), static_cast<int>(from), static_cast<int>(from), QModelIndex(), static_cast<int>(at));
                rows_.move(from, at);
                endMoveRows();
            } else {
                beginInsertRows(QModelIndex(), static_cast<int>(at), static_cast<int>(at));
                rows_.insert(at, rows[at]);
                endInsertRows();
                continue;
            }
        }
        if (rows_[at] != rows[at]) {
            rows_[at] = rows[at];
            const QModelIndex changed = index(static_cast<int>(at));
            Q_EMIT dataChanged(changed, changed, {modelDataRole});
        }
    }
}

int KeyedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size() || role != modelDataRole) return {};
    return rows_[index.row()];
}

QHash<int, QByteArray> KeyedListModel::roleNames() const { return {{modelDataRole, QByteArrayLiteral("modelData")}}; }

}  // namespace torvane
