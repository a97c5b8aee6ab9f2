#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Features/Regression/Views/RegressionHarness.hpp"
#include "Foundation/Subscription.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

namespace os {
class AccessibilityAnnouncer;
}

// What the Regression page reads and drives, handed in by the settings scene.
struct RegressionSettingsServices {
    // The runner; none shows the mocked values and makes every action do nothing.
    RegressionHarness* harness = nullptr;
    // Speaks the end of a run; none: nothing is spoken.
    os::AccessibilityAnnouncer* announcer = nullptr;
    // Shows a case file selected in the desktop's file manager.
    std::function<void(const std::filesystem::path&)> revealFile;
    // The variant's command-line tool ("torvane-debug"), for the terminal lines.
    std::string commandLineToolName = "torvane";
    std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };
    ShortcutNaming shortcutNaming{};
};

// The Regression page, the case detail page it pushes and the report sheet they open: the state
// of the harness read through (running flag, running case, catalog), the rows of the opened case,
// the presented report, and the two alerts. Without a harness it answers from three mocked values
// so the pages can be drawn in set states. Main thread.
class RegressionSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings scene.")
    Q_PROPERTY(bool hasController READ hasController CONSTANT)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY changed)
    // Empty when no case title is published.
    Q_PROPERTY(QString runningCaseTitle READ runningCaseTitle NOTIFY changed)
    // The status row: {"symbol", "title", "subtitle", "isRunning"}; running only with a title.
    Q_PROPERTY(QVariantMap summary READ summary NOTIFY changed)
    // {"id", "title", "symbol", "cases": [{"id", "title"}]} per listed category.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
    Q_PROPERTY(QStringList terminalLines READ terminalLines CONSTANT)
    // The opened case's rows; empty when no case is open.
    Q_PROPERTY(QVariantMap detail READ detail NOTIFY detailChanged)
    // The presented report's values; empty when no sheet is shown.
    Q_PROPERTY(QVariantMap report READ report NOTIFY reportChanged)
    Q_PROPERTY(bool showsReport READ showsReport NOTIFY reportChanged)
    Q_PROPERTY(bool showsRunError READ showsRunError NOTIFY alertsChanged)
    Q_PROPERTY(QString runErrorMessage READ runErrorMessage NOTIFY alertsChanged)
    Q_PROPERTY(bool showsExportError READ showsExportError NOTIFY alertsChanged)
    Q_PROPERTY(QString exportErrorMessage READ exportErrorMessage NOTIFY alertsChanged)

public:
    explicit RegressionSettingsModel(RegressionSettingsServices services, QObject* parent = nullptr);

    bool hasController() const { return services_.harness != nullptr; }
    bool isRunning() const;
    QString runningCaseTitle() const;
    QVariantMap summary() const;
    QVariantList categories() const;
    QStringList terminalLines() const;
    QVariantMap detail() const { return detail_; }
    QVariantMap report() const { return reportValues_; }
    bool showsReport() const { return presentedReport_.has_value(); }
    bool showsRunError() const { return runErrorMessage_.has_value(); }
    QString runErrorMessage() const;
    bool showsExportError() const { return exportErrorMessage_.has_value(); }
    QString exportErrorMessage() const;

    // The cases and categories the pages list: the harness's catalog, else the mocked cases.
    std::vector<RegressionCase> cases() const;
    std::vector<RegressionCategory> categoryList() const;
    std::vector<RegressionCase> cases(RegressionCategory category) const;
    const std::optional<TorvaneRegressionReportPayload>& presentedReport() const { return presentedReport_; }

    // Without a harness: the values the pages show. Setting an equal value notifies nobody.
    void setMockedCases(std::vector<RegressionCase> cases);
    void setMockedIsRunning(bool running);
    void setMockedRunningCaseTitle(std::optional<std::string> title);

    // The toolbar and the category headers; nothing without a harness.
    Q_INVOKABLE void runAll();
    Q_INVOKABLE void runCategory(const QString& categoryID);
    Q_INVOKABLE void stop();
    // The detail page: opening a case fills `detail`; its Run runs that case alone.
    Q_INVOKABLE void openCase(const QString& caseID);
    Q_INVOKABLE void runCase(const QString& caseID);
    Q_INVOKABLE void revealCase(const QString& caseID);
    Q_INVOKABLE void dismissReport();
    Q_INVOKABLE void dismissRunError();
    // The report sheet's Export Report: builds the archive; true when it can be saved (the page
    // then asks where), false when it could not be encoded (the export alert shows why).
    Q_INVOKABLE bool exportReport();
    // The name the save dialog proposes, without its folder.
    Q_INVOKABLE QString proposedFileName() const;
    // The save dialog's choice: writes the archive there; a failure shows the export alert.
    Q_INVOKABLE void saveReport(const QUrl& file);
    Q_INVOKABLE void dismissExportError();

Q_SIGNALS:
    void changed();
    void detailChanged();
    void reportChanged();
    void alertsChanged();

private:
    void start(std::vector<RegressionCase> cases);
    void runFinished(TorvaneRegressionReportPayload report);
    const RegressionCase* caseWithID(const QString& caseID) const;
    QVariantMap reportValues(const TorvaneRegressionReportPayload& report) const;

    RegressionSettingsServices services_;
    std::vector<RegressionCase> mockedCases_;
    bool mockedIsRunning_ = false;
    std::optional<std::string> mockedRunningCaseTitle_;
    QVariantMap detail_;
    std::optional<TorvaneRegressionReportPayload> presentedReport_;
    QVariantMap reportValues_;
    std::optional<std::string> runErrorMessage_;
    std::optional<std::string> exportErrorMessage_;
    // The archive of the last Export Report, saved where the dialog says.
    std::optional<std::string> exportData_;
    std::vector<Subscription> subscriptions_;
    // Runs started here end in this model's sheet; the flag outlives nothing (see the completion).
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace torvane
