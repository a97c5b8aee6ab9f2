#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

#include "Features/AppShortcuts/Bindings/AppShortcutsListModel.hpp"
#include "Features/AppShortcuts/Bindings/AppShortcutsNavigation.hpp"
#include "Features/AppShortcuts/Bindings/Views/AppShortcutDetailModel.hpp"
#include "Features/AppShortcuts/Bindings/Views/AppShortcutRowsModel.hpp"
#include "Features/AppShortcuts/Bindings/Views/AppShortcutsServices.hpp"
#include "Features/AppShortcuts/Bindings/Views/ShortcutGroupEditorModel.hpp"
#include "Foundation/Subscription.hpp"

namespace torvane {

// The Apps page: the list of apps with its search, filter, counts and shortcut groups, and the
// navigation stack above it (an app's detail pane, a shortcut group's editor). Everything is
// recomputed from the settings, the installed apps and the registration failures whenever one of
// them changes. A page that comes on screen starts from the list with no search and no filter,
// rescans the installed apps when a rescan is due, and takes a route another part of the program
// left for it. Main thread.
class AppShortcutsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings scene.")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY listChanged)
    Q_PROPERTY(int listFilter READ listFilter WRITE setListFilter NOTIFY listChanged)
    Q_PROPERTY(AppShortcutRowsModel* rows READ rows CONSTANT)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY listChanged)
    Q_PROPERTY(QStringList filterTitles READ filterTitles NOTIFY listChanged)
    Q_PROPERTY(QString emptyAppsMessage READ emptyAppsMessage NOTIFY listChanged)
    Q_PROPERTY(QString accessibilityLimitNotice READ accessibilityLimitNotice NOTIFY listChanged)
    // {"id", "name", "shortcutText", "isConflicting", "hasRegistrationFailure", "memberCount",
    // "membersLine", "status", "statusIsWarning", "icons" (the first three members' icons),
    // "keyCode", "keyName", "shortcutLayer", "recorderAccessibilityName"}.
    Q_PROPERTY(QVariantList shortcutGroups READ shortcutGroups NOTIFY listChanged)
    Q_PROPERTY(QVariantMap appShortcutModifiers READ appShortcutModifiers NOTIFY listChanged)
    // "" on the list, else "app" or "group".
    Q_PROPERTY(QString routeKind READ routeKind NOTIFY routeChanged)
    Q_PROPERTY(QString routeTitle READ routeTitle NOTIFY routeChanged)
    Q_PROPERTY(int pathLength READ pathLength NOTIFY routeChanged)
    Q_PROPERTY(AppShortcutDetailModel* detail READ detail NOTIFY routeChanged)
    Q_PROPERTY(ShortcutGroupEditorModel* groupEditor READ groupEditor NOTIFY routeChanged)

public:
    explicit AppShortcutsPageModel(AppShortcutsServices services, QObject* parent = nullptr);
    ~AppShortcutsPageModel() override;

    const QString& searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    int listFilter() const { return static_cast<int>(filter_); }
    void setListFilter(int filter);
    AppShortcutRowsModel* rows() { return rows_.get(); }
    int rowCount() const { return static_cast<int>(data_.rows.size()); }
    QStringList filterTitles() const;
    QString emptyAppsMessage() const;
    QString accessibilityLimitNotice() const;
    QVariantList shortcutGroups() const;
    QVariantMap appShortcutModifiers() const;
    QString routeKind() const;
    QString routeTitle() const;
    int pathLength() const { return static_cast<int>(navigation_.path.size()); }
    AppShortcutDetailModel* detail() const { return detail_.get(); }
    ShortcutGroupEditorModel* groupEditor() const { return groupEditor_.get(); }

    const AppShortcutsViewData& viewData() const { return data_; }
    const AppShortcutsNavigation& navigation() const { return navigation_; }

    // The page came on screen, or left it.
    Q_INVOKABLE void pageShown();
    Q_INVOKABLE void pageHidden();
    Q_INVOKABLE void openApp(int row);
    Q_INVOKABLE void openGroup(const QString& groupID);
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void createShortcutGroup();
    // The recorder of a row: a recorded key (layer 0 base, 1 second), or its remove button.
    Q_INVOKABLE void recordShortcut(int row, int keyCode, const QString& key, int layer);
    Q_INVOKABLE void removeShortcut(int row);
    // A group row's recorder and its context menu, by the group's id.
    Q_INVOKABLE void recordGroupShortcut(const QString& groupID, int keyCode, const QString& key, int layer);
    Q_INVOKABLE void clearGroupShortcut(const QString& groupID);
    Q_INVOKABLE void deleteGroup(const QString& groupID);

Q_SIGNALS:
    void listChanged();
    void routeChanged();

private:
    void refresh();
    void routeUpdated();
    void takePendingRoute();
    const AppShortcutRowModel* rowAt(int row) const;
    std::optional<AppShortcutGroup> storedGroup(const QString& groupID) const;
    // Stores the group with the shortcut edit's steps around it.
    void saveGroupShortcut(AppShortcutGroup group);

    AppShortcutsServices services_;
    std::unique_ptr<AppShortcutRowsModel> rows_;
    QString searchText_;
    AppShortcutListFilter filter_ = AppShortcutListFilter::all;
    AppShortcutsViewData data_;
    AppShortcutsNavigation navigation_;
    std::unique_ptr<AppShortcutDetailModel> detail_;
    std::unique_ptr<AppShortcutDetailModel> previousDetail_;
    std::unique_ptr<ShortcutGroupEditorModel> groupEditor_;
    std::unique_ptr<ShortcutGroupEditorModel> previousGroupEditor_;
    bool isShown_ = false;
    std::vector<Subscription> subscriptions_;
};

}  // namespace torvane
