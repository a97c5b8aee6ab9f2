#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "Features/Feedback/FeedbackContactClient.hpp"
#include "Features/Feedback/FeedbackStatus.hpp"
#include "Features/Feedback/FeedbackTelemetry.hpp"
#include "Settings/Telemetry/TelemetryValue.hpp"

namespace torvane {

// The Feedback page's form and its send state machine, without the view: the message, the reply
// address, the details to attach and where the last send stands. Main thread.
//
// A send runs elsewhere (the contact client blocks): `beginSubmit` hands out what to send and
// `finishSubmit` takes the outcome. The message stays editable meanwhile, so on success only the
// text that was sent is taken out of the editor; anything typed during the send stays.
class FeedbackForm {
public:
    struct Submission {
        std::string message;
        std::string email;
        FeedbackTelemetryPayload telemetry;
    };
    // The outcome of one send: the answer, or the error's description.
    struct Outcome {
        std::optional<FeedbackContactResponse> response;
        std::string errorText;
    };

    std::string message;
    std::string email;
    std::set<FeedbackTelemetryField> includedTelemetryFields{allFeedbackTelemetryFields.begin(),
                                                             allFeedbackTelemetryFields.end()};

    const FeedbackSubmitState& submitState() const { return submitState_; }
    std::size_t characterCount() const;
    bool isOverLimit() const { return characterCount() > feedbackMessageCharacterLimit; }
    // "12 / 5000 characters".
    std::string counterText() const;
    // Something to send, within the limit, and no send under way.
    bool canSubmit() const;

    void setIncluded(FeedbackTelemetryField field, bool isIncluded);

    // Nothing when `canSubmit` is false; otherwise the state turns to sending.
    std::optional<Submission> beginSubmit(const FeedbackTelemetrySnapshot& snapshot);
    void finishSubmit(const Outcome& outcome);

    // The parameters of the "feedback.submitted" signal of the last finished send.
    TelemetryParameters submittedSignalParameters(bool succeeded) const;

private:
    FeedbackSubmitState submitState_ = FeedbackSubmitState::idle();
    std::optional<Submission> inFlight_;
};

}  // namespace torvane
