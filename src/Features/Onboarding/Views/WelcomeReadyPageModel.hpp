#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "Features/Onboarding/WelcomeReadyPageContent.hpp"

namespace torvane {

// The welcome's last page: its subtitle and its two cards, as the welcome's model sets them from
// the journey and the permission. Main thread.
class WelcomeReadyPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the welcome's model.")
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    // Each {title, detail, symbol, color}, where color is "blue", "green" or "orange".
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)

public:
    explicit WelcomeReadyPageModel(QObject* parent = nullptr) : QObject(parent) {}

    // Says `changed` every time, as the welcome's own model does.
    void setContent(WelcomeReadyPageContent content);

    QString subtitle() const;
    QVariantList cards() const;

Q_SIGNALS:
    void changed();

private:
    WelcomeReadyPageContent content_;
};

}  // namespace torvane
