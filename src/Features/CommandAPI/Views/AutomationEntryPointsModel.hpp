#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "Features/CommandAPI/AutomationActionDraft.hpp"

namespace torvane {

class AutomationSettingsInputs;

// The Automation page's entry points: the URL action and the terminal command of the draft as it
// stands, or neither while the action lacks its target. Main thread.
class AutomationEntryPointsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Automation page's model.")
    Q_PROPERTY(bool isComplete READ isComplete NOTIFY changed)
    Q_PROPERTY(QString urlText READ urlText NOTIFY changed)
    Q_PROPERTY(QString commandText READ commandText NOTIFY changed)

public:
    AutomationEntryPointsModel(const AutomationActionDraft& draft, const AutomationSettingsInputs& inputs,
                               QObject* parent = nullptr);

    bool isComplete() const;
    QString urlText() const;
    QString commandText() const;

Q_SIGNALS:
    void changed();

private:
    std::optional<AutomationEntryPointPair> entryPoints() const;

    const AutomationActionDraft& draft_;
    const AutomationSettingsInputs& inputs_;
};

}  // namespace torvane
