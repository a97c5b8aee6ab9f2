#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <vector>

#include "Features/AppShortcuts/Bindings/Views/AppShortcutsServices.hpp"
#include "Features/AppShortcuts/ShortcutGroups/FinderDestinationEditor.hpp"
#include "Foundation/Subscription.hpp"

namespace torvane {

// The Finder's folder destinations of the active profile, each with its folder's state, inline
// recorder and marks, and the destination editor sheet (add or edit) with its draft. The sheet
// belongs to the profile it was opened in: it closes when another profile becomes active, so its
// save can never land in another profile. Main thread.
class FinderDestinationSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the detail pane's model.")
    // {"id", "name", "path", "isAvailable", "keyCode", "keyName", "shortcutLayer", "isConflicting",
    // "hasRegistrationFailure", "recorderAccessibilityName", "editTitle"}, in stored order.
    Q_PROPERTY(QVariantList destinations READ destinations NOTIFY changed)
    Q_PROPERTY(QVariantMap appShortcutModifiers READ appShortcutModifiers NOTIFY changed)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY editorChanged)
    Q_PROPERTY(bool isEditMode READ isEditMode NOTIFY editorChanged)
    Q_PROPERTY(QString editorTitle READ editorTitle NOTIFY editorChanged)
    Q_PROPERTY(int editorHeight READ editorHeight NOTIFY editorChanged)
    Q_PROPERTY(QString editorName READ editorName NOTIFY editorChanged)
    Q_PROPERTY(QString editorNamePlaceholder READ editorNamePlaceholder NOTIFY editorChanged)
    Q_PROPERTY(QString editorFolderPath READ editorFolderPath NOTIFY editorChanged)
    Q_PROPERTY(QString editorFolderButtonTitle READ editorFolderButtonTitle NOTIFY editorChanged)
    Q_PROPERTY(int editorKeyCode READ editorKeyCode NOTIFY editorChanged)
    Q_PROPERTY(QString editorKeyName READ editorKeyName NOTIFY editorChanged)
    Q_PROPERTY(QString editorShortcutLayer READ editorShortcutLayer NOTIFY editorChanged)
    Q_PROPERTY(bool editorIsConflicting READ editorIsConflicting NOTIFY editorChanged)
    Q_PROPERTY(QString editorRecorderAccessibilityName READ editorRecorderAccessibilityName NOTIFY editorChanged)
    Q_PROPERTY(QString editorErrorMessage READ editorErrorMessage NOTIFY editorChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY editorChanged)
    Q_PROPERTY(QString deleteConfirmationTitle READ deleteConfirmationTitle NOTIFY editorChanged)

public:
    FinderDestinationSectionModel(const AppShortcutsServices& services, QObject* parent = nullptr);

    QVariantList destinations() const;
    QVariantMap appShortcutModifiers() const;
    bool isEditing() const { return draft_.has_value(); }
    bool isEditMode() const { return isEditMode_; }
    QString editorTitle() const;
    int editorHeight() const { return isEditMode_ ? 420 : 360; }
    QString editorName() const;
    QString editorNamePlaceholder() const;
    QString editorFolderPath() const;
    QString editorFolderButtonTitle() const;
    int editorKeyCode() const;
    QString editorKeyName() const;
    QString editorShortcutLayer() const;
    bool editorIsConflicting() const;
    QString editorRecorderAccessibilityName() const;
    QString editorErrorMessage() const;
    bool canSave() const { return draft_ && draft_->folderURL.has_value(); }
    QString deleteConfirmationTitle() const;

    // A row's recorder, by the row's index.
    Q_INVOKABLE void recordKey(int index, int keyCode, const QString& key, int layer);
    Q_INVOKABLE void clearKey(int index);
    // Opens the sheet: empty, or on a row's destination.
    Q_INVOKABLE void beginAdd();
    Q_INVOKABLE void beginEdit(int index);
    Q_INVOKABLE void setEditorName(const QString& name);
    // The folder dialog's choice, as a file URL or a path.
    Q_INVOKABLE void chooseFolder(const QString& folder);
    Q_INVOKABLE void recordEditorShortcut(int keyCode, const QString& key, int layer);
    Q_INVOKABLE void clearEditorShortcut();
    // Save stores and closes the sheet, or keeps it open with the error.
    Q_INVOKABLE void save();
    Q_INVOKABLE void deleteDestination();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();
    void editorChanged();

private:
    const DestinationBinding* bindingAt(int index) const;
    FinderDestinationWriter writer() const;
    void close();

    const AppShortcutsServices& services_;
    std::optional<FinderDestinationDraft> draft_;
    bool isEditMode_ = false;
    // The profile the sheet was opened in.
    std::string editorProfileID_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace torvane
