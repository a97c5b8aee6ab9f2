#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <string>

namespace torvane {

// The listening indicator of the first-shortcut page's try step: what it says, the part it
// stresses, its symbol, whether it listens, and whether the last switch failed. It holds what the
// page's model sets after each change. Main thread.
class WelcomePracticeIndicatorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the first-shortcut page's model.")
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString emphasis READ emphasis NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(bool isActive READ isActive NOTIFY changed)
    Q_PROPERTY(bool switchAttemptFailed READ switchAttemptFailed NOTIFY changed)

public:
    struct Content {
        std::string label;
        std::string emphasis;
        std::string symbol;
        // The page is the current one and no switch result is awaited.
        bool isActive = false;
        bool switchAttemptFailed = false;
    };

    explicit WelcomePracticeIndicatorModel(QObject* parent = nullptr) : QObject(parent) {}

    // Says `changed` every time, as the page's own model does.
    void show(Content content);

    QString label() const;
    QString emphasis() const;
    QString symbol() const;
    bool isActive() const { return content_.isActive; }
    bool switchAttemptFailed() const { return content_.switchAttemptFailed; }

Q_SIGNALS:
    void changed();

private:
    Content content_;
};

}  // namespace torvane
