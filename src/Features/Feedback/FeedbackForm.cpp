/*
 * Takes a message from draft to a finished send and folds the outcome back in. beginSubmit copies
 * the message, address and chosen details into inFlight_ and sets the state to sending, which
 * keeps canSubmit false until finishSubmit runs. finishSubmit then compares the editor with that
 * copy to decide what to remove.
 */
#include "Features/Feedback/FeedbackForm.hpp"

#include <array>

#include "Foundation/Localization.hpp"
#include "Foundation/Text.hpp"
#include "Foundation/UserPerceivedCharacters.hpp"

namespace torvane {

std::size_t FeedbackForm::characterCount() const { return userPerceivedCharacterCount(message); }

std::string FeedbackForm::counterText() const {
    const std::string count = std::to_string(characterCount());
    const std::string limit = std::to_string(feedbackMessageCharacterLimit);
    // The views point into count and limit, so both strings must stay alive until the text is
    // filled in.
    const std::array<std::string_view, 2> arguments{count, limit};
    return fillPlaceholders(localized("%@ / %@ characters"), arguments);
}

bool FeedbackForm::canSubmit() const {
    return !trimmed(message).empty() && !isOverLimit() && !submitState_.isSending();
}

void FeedbackForm::setIncluded(FeedbackTelemetryField field, bool isIncluded) {
    if (isIncluded) {
        includedTelemetryFields.insert(field);
    } else {
        includedTelemetryFields.erase(field);
    }
}

std::optional<FeedbackForm::Submission> FeedbackForm::beginSubmit(const FeedbackTelemetrySnapshot& snapshot) {
    if (!canSubmit()) return std::nullopt;
    submitState_ = FeedbackSubmitState::sending();
    inFlight_ = Submission{message, email, snapshot.payload(includedTelemetryFields)};
    return inFlight_;
}

void FeedbackForm::finishSubmit(const Outcome& outcome) {
    if (!inFlight_) return;
    const Submission sent = std::move(*inFlight_);
    inFlight_.reset();
    if (!outcome.response) {
        // The message is left untouched, so it can be submitted again as it stands.
        submitState_ = FeedbackSubmitState::failed(outcome.errorText);
        return;
    }
    // Only what was sent leaves the editor: text added after it during the send stays.
    if (message == sent.message) {
        message.clear();
    } else if (message.starts_with(sent.message)) {
        // With "Hello" sent and "Hello again" in the editor, " again" stays. If the sent part
        // itself was edited, neither branch applies and the whole text stays.
        message.erase(0, sent.message.size());
    }
    // Uses the address that was sent, since the email field may have changed during the send.
    submitState_ = FeedbackSubmitState::sent(outcome.response->confirmationSent, trimmedNonEmpty(sent.email).has_value());
}

TelemetryParameters FeedbackForm::submittedSignalParameters(bool succeeded) const {
    return {{"result", succeeded ? "sent" : "failed"},
            {"includedTelemetryFieldCount", static_cast<std::int64_t>(includedTelemetryFields.size())}};
}

}  // namespace torvane
