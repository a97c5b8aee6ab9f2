/*
 * Connects the form to the QML page and runs its sends. submit takes a fresh snapshot, moves the
 * form to sending and starts a detached thread, which posts the outcome back through the
 * application's event loop to finish. The form is touched only on the main thread; the worker has
 * its own copies. currentSend_ links each outcome to its send, so one that arrives after the page
 * was shown again is dropped.
 */
#include "Features/Feedback/Views/FeedbackSettingsModel.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QVariantMap>

#include <thread>

#include "Features/Telemetry/AccessibilityAnnouncement.hpp"
#include "OS/AccessibilityAnnouncer.hpp"
#include "Features/Shared/Views/QtText.hpp"

namespace torvane {

// The snapshot is read through dependencies_, not the parameter, which has already been moved
// from. This relies on dependencies_ being declared before snapshot_.
FeedbackSettingsModel::FeedbackSettingsModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)), snapshot_(dependencies_.snapshot()) {}

void FeedbackSettingsModel::setMessage(const QString& message) {
    const std::string text = message.toStdString();
    // Unchanged text ends here, so a bound text field that writes back the value it has just read
    // does not set off another round of signals.
    if (text == form_.message) return;
    form_.message = text;
    Q_EMIT changed();
}

void FeedbackSettingsModel::setEmail(const QString& email) {
    const std::string text = email.toStdString();
    if (text == form_.email) return;
    form_.email = text;
    Q_EMIT changed();
}

QVariantList FeedbackSettingsModel::details() const {
    QVariantList rows;
    // Follows the order of the array, not of the chosen set, so rows keep their place when a
    // switch is turned.
    for (const auto field : allFeedbackTelemetryFields) {
        const bool included = form_.includedTelemetryFields.contains(field);
        rows.append(QVariantMap{
            {QStringLiteral("field"), qText(rawValue(field))},
            {QStringLiteral("title"), qText(localized(title(field)))},
            {QStringLiteral("explanation"), qText(localized(explanation(field)))},
            {QStringLiteral("value"), qText(snapshot_.displayText(field).displayed())},
            {QStringLiteral("included"), included},
            {QStringLiteral("accessibilityValue"), qText(localized(included ? "Included" : "Not included"))},
        });
    }
    return rows;
}

bool FeedbackSettingsModel::showsStatus() const { return FeedbackStatus::forState(form_.submitState()).has_value(); }

QString FeedbackSettingsModel::statusText() const {
    const auto status = FeedbackStatus::forState(form_.submitState());
    return status ? qText(status->message.displayed()) : QString();
}

QString FeedbackSettingsModel::statusSymbol() const {
    const auto status = FeedbackStatus::forState(form_.submitState());
    return status ? qText(status->systemImage) : QString();
}

QString FeedbackSettingsModel::statusColor() const {
    const auto status = FeedbackStatus::forState(form_.submitState());
    // Without a status the row is hidden, but the property still needs a valid colour name.
    if (!status) return QStringLiteral("secondary");
    switch (status->color) {
        case FeedbackStatusColor::green: return QStringLiteral("green");
        case FeedbackStatusColor::orange: return QStringLiteral("orange");
        case FeedbackStatusColor::secondary: break;
    }
    return QStringLiteral("secondary");
}

bool FeedbackSettingsModel::statusShowsProgress() const {
    const auto status = FeedbackStatus::forState(form_.submitState());
    return status && status->showsProgress;
}

void FeedbackSettingsModel::pageShown() {
    // A send still under way finishes into nothing: the form it belonged to is gone.
    form_ = FeedbackForm();
    // Resetting the form is not enough: a new send would put it back into sending, and the old
    // answer could then finish it. Example: send 1 is under way, showing the page makes the number
    // 2, the next send gets 3, and answer 1 no longer matches.
    ++currentSend_;
    snapshot_ = dependencies_.snapshot();
    Q_EMIT changed();
}

void FeedbackSettingsModel::setIncluded(const QString& field, bool isIncluded) {
    const auto parsed = feedbackTelemetryFieldFromRawValue(field.toStdString());
    // A name that matches no field changes nothing and emits nothing.
    if (!parsed) return;
    form_.setIncluded(*parsed, isIncluded);
    Q_EMIT changed();
}

void FeedbackSettingsModel::submit() {
    if (!canSubmit()) return;
    // Taken before beginSubmit so that the values sent are also the ones the page lists.
    snapshot_ = dependencies_.snapshot();
    const auto submission = form_.beginSubmit(snapshot_);
    if (!submission) return;
    // Announces and shows the sending state before the worker starts.
    stateChanged();
    const std::uint64_t send = ++currentSend_;
    // The thread is detached and can outlive the model, so it captures copies and a QPointer
    // instead of this. If the handler throws, response stays empty, which finishSubmit treats as a
    // failure.
    std::thread([client = dependencies_.client, submission = *submission, self = QPointer(this), send] {
        FeedbackForm::Outcome outcome;
        try {
            outcome.response = client.submitHandler(submission.message, submission.email, submission.telemetry);
        } catch (const std::exception& error) {
            outcome.errorText = error.what();
        }
        // The program may be quitting by the time the service answers.
        auto* application = QCoreApplication::instance();
        if (application == nullptr) return;
        // The application is the receiver, not the model, so the call is queued to the main thread
        // without the worker touching the model. self is tested only there, where the model lives.
        QMetaObject::invokeMethod(
            application,
            [self, send, outcome] {
                // The page may be gone by the time the service answers.
                if (self) self->finish(send, outcome);
            },
            Qt::QueuedConnection);
    }).detach();
}

void FeedbackSettingsModel::finish(std::uint64_t send, const FeedbackForm::Outcome& outcome) {
    if (send != currentSend_ || !form_.submitState().isSending()) return;
    // Must come before the signal and stateChanged, which both read the form after the send.
    form_.finishSubmit(outcome);
    // The recorder is optional; an empty std::function would throw when called.
    if (dependencies_.recordSignal) {
        dependencies_.recordSignal(TelemetrySignal{"feedback.submitted", form_.submittedSignalParameters(outcome.response.has_value())});
    }
    stateChanged();
}

void FeedbackSettingsModel::stateChanged() {
    if (const auto announcement = form_.submitState().accessibilityAnnouncement()) {
        postAccessibilityAnnouncement(dependencies_.announcer, *announcement, os::announcementPriority::medium);
    }
    Q_EMIT changed();
}

}  // namespace torvane
