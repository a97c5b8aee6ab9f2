#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Features/Regression/RegressionInputOverlayPresenter.hpp"
#include "Foundation/Subscription.hpp"

namespace torvane {

// The input overlay's card over one screen: every text it shows, with the running case's title
// taken from the overlay's one model, so a new title redraws every screen's panel at once. The
// stop instruction speaks of the same 2-second Escape hold the guard waits for. Main thread.
class RegressionInputOverlayViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the input overlay's panel.")
    Q_PROPERTY(QString caseTitle READ caseTitle NOTIFY caseTitleChanged)
    // "Running: " and the title; the view cuts it to two lines.
    Q_PROPERTY(QString runningText READ runningText NOTIFY caseTitleChanged)
    Q_PROPERTY(QString headline READ headline CONSTANT)
    Q_PROPERTY(QString detail READ detail CONSTANT)
    Q_PROPERTY(QString stopInstruction READ stopInstruction CONSTANT)
    Q_PROPERTY(QString accessibleName READ accessibleName CONSTANT)
    Q_PROPERTY(QString symbolName READ symbolName CONSTANT)
    Q_PROPERTY(QString stopSymbolName READ stopSymbolName CONSTANT)
    // The card's largest width, in points; narrower when its content is.
    Q_PROPERTY(double maximumCardWidth READ maximumCardWidth CONSTANT)
    Q_PROPERTY(double backdropOpacity READ backdropOpacity CONSTANT)

public:
    explicit RegressionInputOverlayViewModel(RegressionInputOverlayModel& model, QObject* parent = nullptr);

    QString caseTitle() const { return caseTitle_; }
    QString runningText() const;
    QString headline() const;
    QString detail() const;
    QString stopInstruction() const;
    QString accessibleName() const;
    QString symbolName() const { return QStringLiteral("lock.shield.fill"); }
    QString stopSymbolName() const { return QStringLiteral("escape"); }
    double maximumCardWidth() const { return 520; }
    double backdropOpacity() const { return 0.72; }

Q_SIGNALS:
    void caseTitleChanged();

private:
    QString caseTitle_;
    Subscription subscription_;
};

}  // namespace torvane
