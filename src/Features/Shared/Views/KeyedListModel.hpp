#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace torvane {

// The rows of a repeater or list view, changed in place. A view over a plain list builds every
// delegate anew whenever the list is handed over again, which happens at every settings write,
// and the control the user is on goes with its delegate, taking the keyboard focus with it. This
// model keeps the rows it still holds (by the value of their `keyField`, or by the row itself
// when it is not a map): their delegates stay and only see new values; rows that came are
// inserted, rows that went removed and rows that moved moved. Lists whose keys repeat are
// replaced whole. Each row is its delegate's `modelData`. Main thread.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(QString keyField READ keyField WRITE setKeyField NOTIFY keyFieldChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY rowsChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    const QVariantList& rows() const { return rows_; }
    void setRows(const QVariantList& rows);
    const QString& keyField() const { return keyField_; }
    void setKeyField(const QString& keyField);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static constexpr int modelDataRole = Qt::UserRole + 1;

Q_SIGNALS:
    void rowsChanged();
    void keyFieldChanged();

private:
    QVariant keyOf(const QVariant& row) const;
    bool hasRepeatedKeys(const QVariantList& rows) const;
    // Makes the held rows equal to `rows`, row by row; both lists' keys are unique.
    void mergeRows(const QVariantList& rows);

    QVariantList rows_;
    QString keyField_;
};

}  // namespace torvane
