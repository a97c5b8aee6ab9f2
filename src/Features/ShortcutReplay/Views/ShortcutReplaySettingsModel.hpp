#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "Foundation/Subscription.hpp"
#include "Platform/Accessibility/AccessibilityPermissionDependency.hpp"
#include "Platform/Hotkeys/InputMonitoringPermissionDependency.hpp"

namespace torvane {

class ShortcutReplayController;

// What the Shortcut Replay page reads and drives, handed in by the settings scene.
struct ShortcutReplaySettingsServices {
    ShortcutReplayController& controller;
    AccessibilityPermissionDependency accessibility;
    InputMonitoringPermissionDependency inputMonitoring;
    // Opens a replay file with the application the desktop assigns to it; the answer is ignored.
    std::function<void(const std::filesystem::path&)> openFile;
};

// The Shortcut Replay page: a thin view over the replay controller. It shows what the controller
// does (status, the step in progress, the replay files with their validation), the keystroke
// overlay's three options, the replay folder, and the two permissions replay needs. It keeps
// nothing of its own: every value is read from the controller or, for the permissions, asked
// afresh when the page is shown and after each permission action. Main thread.
class ShortcutReplaySettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings scene.")
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY changed)
    // Empty when no step is in progress.
    Q_PROPERTY(QString currentStepMessage READ currentStepMessage NOTIFY changed)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY changed)
    Q_PROPERTY(QStringList overlayModeTitles READ overlayModeTitles CONSTANT)
    Q_PROPERTY(int overlayModeIndex READ overlayModeIndex NOTIFY changed)
    Q_PROPERTY(QStringList overlayAnchorTitles READ overlayAnchorTitles CONSTANT)
    Q_PROPERTY(int overlayAnchorIndex READ overlayAnchorIndex NOTIFY changed)
    Q_PROPERTY(QStringList hyperKeyLabelTitles READ hyperKeyLabelTitles CONSTANT)
    Q_PROPERTY(int hyperKeyLabelIndex READ hyperKeyLabelIndex NOTIFY changed)
    Q_PROPERTY(QString folderPath READ folderPath CONSTANT)
    // {"title", "label", "detail", "isGranted"} for Accessibility, then Input Monitoring.
    Q_PROPERTY(QVariantList permissions READ permissions NOTIFY permissionsChanged)
    // {"title", "fileName", "summary", "isValid"} per file, in the controller's order.
    Q_PROPERTY(QVariantList files READ files NOTIFY changed)

public:
    explicit ShortcutReplaySettingsModel(ShortcutReplaySettingsServices services, QObject* parent = nullptr);

    QString statusMessage() const;
    QString currentStepMessage() const;
    bool isPlaying() const;
    QStringList overlayModeTitles() const;
    int overlayModeIndex() const;
    QStringList overlayAnchorTitles() const;
    int overlayAnchorIndex() const;
    QStringList hyperKeyLabelTitles() const;
    int hyperKeyLabelIndex() const;
    QString folderPath() const;
    QVariantList permissions() const { return permissions_; }
    QVariantList files() const;

    // The page came on screen: the files are reloaded and the permissions read again.
    Q_INVOKABLE void pageShown();
    Q_INVOKABLE void stop();
    // The options; an index outside the titles is ignored.
    Q_INVOKABLE void setOverlayModeIndex(int index);
    Q_INVOKABLE void setOverlayAnchorIndex(int index);
    Q_INVOKABLE void setHyperKeyLabelIndex(int index);
    Q_INVOKABLE void openFolder();
    // Writes a new example file, lists it and shows it selected in the file manager.
    Q_INVOKABLE void createExample();
    Q_INVOKABLE void reload();
    // Reloading loads and validates every file: there is no separate validation pass.
    Q_INVOKABLE void validateFiles();
    // 0: Accessibility, 1: Input Monitoring.
    Q_INVOKABLE void requestPermission(int index);
    Q_INVOKABLE void openPermissionSettings(int index);
    // A file row's buttons, by the row's index in `files`.
    Q_INVOKABLE void play(int index);
    Q_INVOKABLE void openFile(int index);

Q_SIGNALS:
    void changed();
    void permissionsChanged();

private:
    void readPermissions();

    ShortcutReplaySettingsServices services_;
    QVariantList permissions_;
    Subscription subscription_;
};

}  // namespace torvane
