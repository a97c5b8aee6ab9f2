// The keyed list under the settings pages' repeaters: a list handed over again keeps the rows it
// still holds (their delegates, and the control with the focus in one, stay) and changes only the
// rows that came, went, moved or changed; lists with repeated keys are replaced whole.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QVariantMap>

#include <string>
#include <vector>

#include "Features/Shared/Views/KeyedListModel.hpp"

namespace torvane::keyed_list_model_tests {
namespace {

// Rows keyed by "id", with a value that may change.
QVariantList rows(const std::vector<std::pair<const char*, int>>& entries) {
    QVariantList list;
    for (const auto& [id, value] : entries) list.push_back(QVariantMap{{"id", id}, {"value", value}});
    return list;
}

TEST(KeyedListModelTest, AListHandedOverAgainChangesOnlyTheRowsThatChanged) {
    struct Case {
        const char* name;
        QVariantList before;
        QVariantList after;
        int resets, inserted, removed, moved, changed;
    };
    const std::vector<Case> cases{
        {"the same rows", rows({{"a", 1}, {"b", 2}}), rows({{"a", 1}, {"b", 2}}), 0, 0, 0, 0, 0},
        {"a value changed", rows({{"a", 1}, {"b", 2}, {"c", 3}}), rows({{"a", 1}, {"b", 5}, {"c", 3}}), 0, 0, 0, 0, 1},
        {"a row came", rows({{"a", 1}, {"c", 3}}), rows({{"a", 1}, {"b", 2}, {"c", 3}}), 0, 1, 0, 0, 0},
        {"a row went", rows({{"a", 1}, {"b", 2}, {"c", 3}}), rows({{"a", 1}, {"c", 3}}), 0, 0, 1, 0, 0},
        {"a row moved up and changed", rows({{"a", 1}, {"b", 2}, {"c", 3}}), rows({{"a", 1}, {"c", 4}, {"b", 2}}), 0, 0, 0, 1, 1},
        {"all at once", rows({{"a", 1}, {"b", 2}, {"c", 3}}), rows({{"d", 4}, {"c", 3}, {"a", 1}}), 0, 1, 1, 1, 0},
        {"repeated keys", rows({{"a", 1}, {"b", 2}}), rows({{"a", 1}, {"a", 2}}), 1, 0, 0, 0, 0},
    };
    for (const auto& useCase : cases) {
        SCOPED_TRACE(useCase.name);
        KeyedListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        model.setKeyField(QStringLiteral("id"));
        model.setRows(useCase.before);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setRows(useCase.after);
        EXPECT_EQ(resets.count(), useCase.resets);
        EXPECT_EQ(inserted.count(), useCase.inserted);
        EXPECT_EQ(removed.count(), useCase.removed);
        EXPECT_EQ(moved.count(), useCase.moved);
        EXPECT_EQ(changed.count(), useCase.changed);
        ASSERT_EQ(model.rowCount(), useCase.after.size());
        for (int row = 0; row < model.rowCount(); ++row) {
            EXPECT_EQ(model.data(model.index(row), KeyedListModel::modelDataRole), useCase.after[row]) << row;
        }
    }
}

// Rows that are not maps (titles, numbers) are their own keys.
TEST(KeyedListModelTest, PlainValuesAreTheirOwnKeys) {
    KeyedListModel model;
    model.setRows({QStringLiteral("All"), QStringLiteral("Assigned")});
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.setRows({QStringLiteral("All"), QStringLiteral("Assigned"), QStringLiteral("Conflicts (1)")});
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.roleNames().value(KeyedListModel::modelDataRole), QByteArray("modelData"));
}

}  // namespace
}  // namespace torvane::keyed_list_model_tests
