/*
 * Presents the state of the command-line tool's link as text and installs the tool on request. The
 * properties, message aside, are read from one stored status, which refresh() and install()
 * replace whole before emitting changed(), so that bindings read it again.
 */
#include "Features/CommandAPI/Views/CommandLineInstallModel.hpp"

#include <exception>

#include "Features/Shared/Views/QtText.hpp"

namespace torvane {

// status_ is read through the member locations_, as the parameter has been moved from by then;
// this needs locations_ declared before status_.
CommandLineInstallModel::CommandLineInstallModel(CommandLineInstallLocations locations, QObject* parent)
    : QObject(parent), locations_(std::move(locations)), status_(CommandLineInstallStatus::current(locations_)) {}

QString CommandLineInstallModel::title() const { return qText(status_.title()); }
QString CommandLineInstallModel::detail() const { return qText(status_.detail()); }
QString CommandLineInstallModel::symbol() const { return qText(status_.symbolName()); }

QString CommandLineInstallModel::tone() const {
    switch (status_.tone()) {
        case CommandLineInstallTone::success: return QStringLiteral("success");
        case CommandLineInstallTone::secondary: return QStringLiteral("secondary");
        case CommandLineInstallTone::warning: return QStringLiteral("warning");
    }
    return QStringLiteral("secondary");
}

QString CommandLineInstallModel::buttonTitle() const { return qText(status_.installButtonTitle()); }
bool CommandLineInstallModel::isButtonEnabled() const { return status_.isInstallButtonEnabled(); }

void CommandLineInstallModel::refresh() {
    status_ = CommandLineInstallStatus::current(locations_);
    Q_EMIT changed();
}

void CommandLineInstallModel::install() {
    try {
        status_ = installCommandLineTool(locations_);
        message_ = qText(commandLineInstalledMessage(status_.commandName));
    } catch (const std::exception& error) {
        // The throw skipped the assignment above, so status_ still dates from before the attempt
        // and is read again.
        status_ = CommandLineInstallStatus::current(locations_);
        message_ = qText(error.what());
    }
    Q_EMIT changed();
}

}  // namespace torvane
