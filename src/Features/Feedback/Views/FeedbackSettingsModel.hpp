#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "Features/Feedback/FeedbackForm.hpp"
#include "Features/Shared/Views/QtText.hpp"
#include "Settings/Telemetry/TelemetrySignal.hpp"

namespace torvane {

namespace os {
class AccessibilityAnnouncer;
}

// The Feedback page: the message with its counter, the reply address, the details to attach with
// their switches, the send button's state and the status row; every change of the send state is
// announced. The send runs on a worker thread (the contact client waits for the service) and its
// outcome comes back to the main thread. Main thread.
class FeedbackSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings scene.")
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString counterText READ counterText NOTIFY changed)
    Q_PROPERTY(bool isOverLimit READ isOverLimit NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(bool isSending READ isSending NOTIFY changed)
    Q_PROPERTY(bool isSendingAvailable READ isSendingAvailable CONSTANT)
    // Each detail: {field, title, explanation, value, included, accessibilityValue}.
    Q_PROPERTY(QVariantList details READ details NOTIFY changed)
    Q_PROPERTY(bool showsStatus READ showsStatus NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString statusSymbol READ statusSymbol NOTIFY changed)
    // "secondary", "green" or "orange".
    Q_PROPERTY(QString statusColor READ statusColor NOTIFY changed)
    Q_PROPERTY(bool statusShowsProgress READ statusShowsProgress NOTIFY changed)

public:
    struct Dependencies {
        FeedbackContactClient client;
        os::AccessibilityAnnouncer& announcer;
        std::function<void(TelemetrySignal)> recordSignal;
        // The details of this process; read afresh for every showing and every send.
        std::function<FeedbackTelemetrySnapshot()> snapshot = [] { return FeedbackTelemetrySnapshot::current(); };
    };

    explicit FeedbackSettingsModel(Dependencies dependencies, QObject* parent = nullptr);

    QString message() const { return qText(form_.message); }
    void setMessage(const QString& message);
    QString email() const { return qText(form_.email); }
    void setEmail(const QString& email);
    QString counterText() const { return qText(form_.counterText()); }
    bool isOverLimit() const { return form_.isOverLimit(); }
    bool canSubmit() const { return dependencies_.client.isAvailable && form_.canSubmit(); }
    bool isSending() const { return form_.submitState().isSending(); }
    bool isSendingAvailable() const { return dependencies_.client.isAvailable; }
    QVariantList details() const;
    bool showsStatus() const;
    QString statusText() const;
    QString statusSymbol() const;
    QString statusColor() const;
    bool statusShowsProgress() const;

    // The page came on screen: a fresh form, as the page's state lives with the page.
    Q_INVOKABLE void pageShown();
    Q_INVOKABLE void setIncluded(const QString& field, bool isIncluded);
    Q_INVOKABLE void submit();

    const FeedbackForm& form() const { return form_; }

Q_SIGNALS:
    void changed();

private:
    void finish(std::uint64_t send, const FeedbackForm::Outcome& outcome);
    void stateChanged();

    Dependencies dependencies_;
    FeedbackForm form_;
    FeedbackTelemetrySnapshot snapshot_;
    // Which send the form waits for: an answer to a send of an earlier showing of the page must
    // not finish the send of this one.
    std::uint64_t currentSend_ = 0;
};

}  // namespace torvane
