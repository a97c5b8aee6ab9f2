/*
 * Maps the send state to what the page shows and what a screen reader says. The announcement comes
 * back already localized, while the status row carries a LocalizedDisplayText that is looked up
 * when displayed. Both draw the sending and sent wordings from the same constants, so they agree.
 */
#include "Features/Feedback/FeedbackStatus.hpp"

#include <array>
#include <string_view>

namespace torvane {
namespace {

// These English texts double as string table keys: rewording one means changing its table entry
// too.
constexpr std::string_view sendingText = "Sending feedback...";
constexpr std::string_view confirmedText = "Feedback sent. Check your email for the confirmation.";
constexpr std::string_view anonymousText =
    "Feedback sent. No confirmation email was sent because no reply email was included.";
// A reply address went along but the service sent no confirmation: saying it was missing would
// be wrong, so the text stays neutral.
constexpr std::string_view unconfirmedText = "Feedback sent. No confirmation email was sent.";

// A sent confirmation decides first; the reply address matters only without one. {false, true}
// gives unconfirmedText, {false, false} gives anonymousText.
std::string_view sentText(const FeedbackSubmitState::Sent& sent) {
    if (sent.confirmationSent) return confirmedText;
    return sent.replyAddressIncluded ? unconfirmedText : anonymousText;
}

}  // namespace

std::optional<std::string> FeedbackSubmitState::accessibilityAnnouncement() const {
    if (std::holds_alternative<Sending>(state)) return localized(sendingText);
    if (const auto* sent = std::get_if<Sent>(&state)) return localized(sentText(*sent));
    if (const auto* failed = std::get_if<Failed>(&state)) {
        const std::array<std::string_view, 1> arguments{failed->errorText};
        return fillPlaceholders(localized("Feedback failed: %@"), arguments);
    }
    // Only Idle gets this far.
    return std::nullopt;
}

std::optional<FeedbackStatus> FeedbackStatus::forState(const FeedbackSubmitState& state) {
    if (state.isSending()) {
        // The closing true is showsProgress, set for this state alone.
        return FeedbackStatus{LocalizedDisplayText::localizedText(std::string(sendingText)), "paperplane.fill",
                              FeedbackStatusColor::secondary, true};
    }
    if (const auto* sent = std::get_if<FeedbackSubmitState::Sent>(&state.state)) {
        return FeedbackStatus{LocalizedDisplayText::localizedText(std::string(sentText(*sent))), "checkmark.circle.fill",
                              FeedbackStatusColor::green, false};
    }
    if (const auto* failed = std::get_if<FeedbackSubmitState::Failed>(&state.state)) {
        // The error text is no table key, so it is shown verbatim and without the "Feedback
        // failed" wording that the announcement puts round it.
        return FeedbackStatus{LocalizedDisplayText::verbatimText(failed->errorText), "exclamationmark.triangle.fill",
                              FeedbackStatusColor::orange, false};
    }
    return std::nullopt;
}

}  // namespace torvane
