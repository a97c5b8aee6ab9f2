#pragma once

#include <optional>
#include <string>
#include <variant>

#include "Features/Feedback/LocalizedDisplayText.hpp"

namespace torvane {

// Where the Feedback page's last send stands.
struct FeedbackSubmitState {
    struct Idle {
        bool operator==(const Idle&) const = default;
    };
    struct Sending {
        bool operator==(const Sending&) const = default;
    };
    struct Sent {
        // The service sent a confirmation email to the reply address.
        bool confirmationSent = false;
        // A reply address went with the message; without one no confirmation can go out.
        bool replyAddressIncluded = false;
        bool operator==(const Sent&) const = default;
    };
    struct Failed {
        std::string errorText;  // the error's own description, shown unchanged
        bool operator==(const Failed&) const = default;
    };

    std::variant<Idle, Sending, Sent, Failed> state;

    static FeedbackSubmitState idle() { return {Idle{}}; }
    static FeedbackSubmitState sending() { return {Sending{}}; }
    static FeedbackSubmitState sent(bool confirmationSent, bool replyAddressIncluded) {
        return {Sent{confirmationSent, replyAddressIncluded}};
    }
    static FeedbackSubmitState failed(std::string errorText) { return {Failed{std::move(errorText)}}; }

    bool isSending() const { return std::holds_alternative<Sending>(state); }

    // What a screen reader says when the page enters this state; nothing for idle.
    std::optional<std::string> accessibilityAnnouncement() const;

    bool operator==(const FeedbackSubmitState&) const = default;
};

enum class FeedbackStatusColor { secondary, green, orange };

// What the floating status row shows for a state.
struct FeedbackStatus {
    LocalizedDisplayText message;
    std::string systemImage;
    FeedbackStatusColor color = FeedbackStatusColor::secondary;
    bool showsProgress = false;

    // Nothing for idle: the page then shows no row.
    static std::optional<FeedbackStatus> forState(const FeedbackSubmitState& state);

    bool operator==(const FeedbackStatus&) const = default;
};

}  // namespace torvane
