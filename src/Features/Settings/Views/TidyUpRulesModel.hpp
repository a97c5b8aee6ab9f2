#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "Foundation/Subscription.hpp"

namespace torvane {

class SettingsStore;

// The Layout page's Tidy Up section: one switch per rule, in rule order, each with the text of its
// info sheet. Main thread.
class TidyUpRulesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Layout page's model.")
    // One entry per rule, in rule order: {"rule", "title", "infoButtonLabel", "explanation", "isOn"}.
    Q_PROPERTY(QVariantList rules READ rules NOTIFY changed)

public:
    explicit TidyUpRulesModel(SettingsStore& store, QObject* parent = nullptr);

    QVariantList rules() const;

    // `rule` is the rule's position; anything else changes nothing.
    Q_INVOKABLE void setRule(int rule, bool isOn);

Q_SIGNALS:
    void changed();

private:
    SettingsStore& store_;
    Subscription settingsSubscription_;
};

}  // namespace torvane
