/*
 * Gathers the settings page models behind one object that QML can bind to. The constructor creates
 * the page models, which live as long as this object, and QML receives plain pointers to them
 * through constant properties. The permissions help text is the one value that can change, so it
 * alone has a notify signal.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

#include "Features/Settings/Views/AccessibilityPermissionStatusModel.hpp"
#include "Features/Settings/Views/AdvancedSettingsModel.hpp"
#include "Features/Settings/Views/DiagnosticLogsSectionModel.hpp"
#include "Features/Settings/Views/GeneralSettingsModel.hpp"
#include "Features/Settings/Views/ShortcutsSettingsModel.hpp"
#include "Foundation/Subscription.hpp"

namespace torvane {

class SettingsStore;

// The models of the General, Shortcuts, Permissions and Advanced pages, made once with the
// settings window. Main thread.
class SettingsPagesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings scene.")
    Q_PROPERTY(AccessibilityPermissionStatusModel* permissionStatus READ permissionStatus CONSTANT)
    Q_PROPERTY(ShortcutsSettingsModel* shortcuts READ shortcuts CONSTANT)
    Q_PROPERTY(GeneralSettingsModel* general READ general CONSTANT)
    Q_PROPERTY(AdvancedSettingsModel* advanced READ advanced CONSTANT)
    Q_PROPERTY(DiagnosticLogsSectionModel* diagnosticLogs READ diagnosticLogs CONSTANT)
    Q_PROPERTY(QString permissionsHelpText READ permissionsHelpText NOTIFY changed)

public:
    // Passed by value and taken apart by the constructor. The nested bundles are moved out, while
    // the store stays a reference to an object owned elsewhere.
    struct Dependencies {
        SettingsStore& store;
        AccessibilityPermissionStatusModel::Dependencies permission;
        ShortcutsSettingsModel::Dependencies shortcuts;
        GeneralSettingsModel::Dependencies general;
        AdvancedSettingsModel::Dependencies advanced;
        DiagnosticLogsSectionModel::Dependencies diagnosticLogs;
    };

    explicit SettingsPagesModel(Dependencies dependencies, QObject* parent = nullptr);

    // The accessors lend pointers that stay owned by the unique_ptr members. Callers must not
    // delete them or keep them beyond this object's lifetime.
    AccessibilityPermissionStatusModel* permissionStatus() const { return permissionStatus_.get(); }
    ShortcutsSettingsModel* shortcuts() const { return shortcuts_.get(); }
    GeneralSettingsModel* general() const { return general_.get(); }
    AdvancedSettingsModel* advanced() const { return advanced_.get(); }
    DiagnosticLogsSectionModel* diagnosticLogs() const { return diagnosticLogs_.get(); }
    QString permissionsHelpText() const;

Q_SIGNALS:
    // Concerns permissionsHelpText alone; the page models themselves are never replaced.
    void changed();

private:
    SettingsStore& store_;
    // The page models get no QObject parent from this class, so these pointers are their owners
    // here.
    std::unique_ptr<AccessibilityPermissionStatusModel> permissionStatus_;
    std::unique_ptr<ShortcutsSettingsModel> shortcuts_;
    std::unique_ptr<GeneralSettingsModel> general_;
    std::unique_ptr<AdvancedSettingsModel> advanced_;
    std::unique_ptr<DiagnosticLogsSectionModel> diagnosticLogs_;
    // Declared last and so destroyed first, before the page models and the store reference, since
    // the callback held here captures this object.
    std::vector<Subscription> subscriptions_;
};

}  // namespace torvane
