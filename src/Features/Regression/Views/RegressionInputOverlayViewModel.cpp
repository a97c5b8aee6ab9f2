#include "Features/Regression/Views/RegressionInputOverlayViewModel.hpp"

namespace torvane {

RegressionInputOverlayViewModel::RegressionInputOverlayViewModel(RegressionInputOverlayModel& model, QObject* parent)
    : QObject(parent), caseTitle_(QString::fromStdString(model.caseTitle.value())) {
    subscription_ = model.caseTitle.subscribe([this](const std::string& title) {
        caseTitle_ = QString::fromStdString(title);
        Q_EMIT caseTitleChanged();
    });
}

QString RegressionInputOverlayViewModel::runningText() const {
    //: Regression status subtitle. The variable is the name of the regression test currently running.
    return tr("Running: %1").arg(caseTitle_);
}

QString RegressionInputOverlayViewModel::headline() const { return tr("Regression tests are running"); }

QString RegressionInputOverlayViewModel::detail() const {
    //: Shown on every display while regression tests block physical input.
    return tr("Input is temporarily blocked to protect the test.");
}

QString RegressionInputOverlayViewModel::stopInstruction() const {
    //: Emergency stop instruction shown while regression tests block physical input.
    return tr("Hold Escape for 2 seconds to stop.");
}

QString RegressionInputOverlayViewModel::accessibleName() const { return tr("Regression input protection"); }

}  // namespace torvane
