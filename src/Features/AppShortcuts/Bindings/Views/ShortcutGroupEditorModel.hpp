#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

#include "Features/AppShortcuts/Bindings/Views/AppShortcutsServices.hpp"
#include "Features/AppShortcuts/ShortcutGroups/ShortcutGroupEditor.hpp"
#include "Foundation/Subscription.hpp"

namespace torvane {

// The shortcut group editor: one group's name, shortcut with its marks, cycle mode, empty action,
// members in switching order and deletion. Every edit is stored at once through
// `ShortcutGroupEditor`; the marks follow the settings and the registration failures. It closes
// (`closed`) after a deletion and when another profile becomes active. Main thread.
class ShortcutGroupEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Apps page's model.")
    // The group's id, for the list to find its row again.
    Q_PROPERTY(QString groupID READ groupID CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(int keyCode READ keyCode NOTIFY changed)
    Q_PROPERTY(QString keyName READ keyName NOTIFY changed)
    Q_PROPERTY(QString shortcutLayer READ shortcutLayer NOTIFY changed)
    Q_PROPERTY(QVariantMap appShortcutModifiers READ appShortcutModifiers NOTIFY changed)
    Q_PROPERTY(bool isConflicting READ isConflicting NOTIFY changed)
    Q_PROPERTY(bool hasRegistrationFailure READ hasRegistrationFailure NOTIFY changed)
    Q_PROPERTY(QString recorderAccessibilityName READ recorderAccessibilityName NOTIFY changed)
    Q_PROPERTY(QStringList cycleModeOptions READ cycleModeOptions CONSTANT)
    Q_PROPERTY(int cycleMode READ cycleMode NOTIFY changed)
    Q_PROPERTY(bool showsEmptyActionRow READ showsEmptyActionRow NOTIFY changed)
    Q_PROPERTY(QString emptyActionTitle READ emptyActionTitle NOTIFY changed)
    // {"title", "isChecked"}: "Do nothing", then "Open <member>" for each member.
    Q_PROPERTY(QVariantList emptyActionOptions READ emptyActionOptions NOTIFY changed)
    Q_PROPERTY(QString cycleFooter READ cycleFooter NOTIFY changed)
    // {"id", "name", "icon", "position", "memberCount", "accessibilityLabel", "removeTitle",
    // "canMoveUp", "canMoveDown"}.
    Q_PROPERTY(QVariantList members READ members NOTIFY changed)
    // The picker's apps: {"id", "name", "bundleIdentifier", "icon"}.
    Q_PROPERTY(QVariantList availableApps READ availableApps NOTIFY changed)
    Q_PROPERTY(QString deleteConfirmationTitle READ deleteConfirmationTitle NOTIFY changed)

public:
    ShortcutGroupEditorModel(const AppShortcutsServices& services, AppShortcutGroup group,
                             std::vector<InstalledAppSnapshot> installedApps, QObject* parent = nullptr);

    const ShortcutGroupEditor& editor() const { return editor_; }

    QString groupID() const;
    QString name() const;
    QString title() const;
    int keyCode() const;
    QString keyName() const;
    QString shortcutLayer() const;
    QVariantMap appShortcutModifiers() const;
    bool isConflicting() const;
    bool hasRegistrationFailure() const;
    QString recorderAccessibilityName() const;
    QStringList cycleModeOptions() const;
    int cycleMode() const;
    bool showsEmptyActionRow() const;
    QString emptyActionTitle() const;
    QVariantList emptyActionOptions() const;
    QString cycleFooter() const;
    QVariantList members() const;
    QVariantList availableApps() const;
    QString deleteConfirmationTitle() const;

    Q_INVOKABLE void setName(const QString& name);
    Q_INVOKABLE void recordShortcut(int keyCode, const QString& key, int layer);
    Q_INVOKABLE void clearShortcut();
    Q_INVOKABLE void setCycleMode(int index);
    // 0 is "Do nothing", n opens the member at n − 1.
    Q_INVOKABLE void chooseEmptyAction(int index);
    // An app of `availableApps` by its id.
    Q_INVOKABLE void addApp(const QString& appID);
    Q_INVOKABLE void removeMember(int index);
    Q_INVOKABLE void moveMember(int index, int offset);
    Q_INVOKABLE void deleteGroup();

Q_SIGNALS:
    void changed();
    // The editor is done: the page goes back to the list.
    void closed();

private:
    // After an edit: redraw, or close when the edit was refused.
    void finish(bool accepted);
    const AppIdentity* memberAt(int index) const;

    const AppShortcutsServices& services_;
    ShortcutGroupEditor editor_;
    std::vector<InstalledAppSnapshot> installedApps_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace torvane
