/*
 * Checks a feedback message, posts it as JSON and turns the outcome into a response or an
 * exception with a localized sentence. A submit trims and validates before anything is sent, then
 * builds the body, sends it, checks the status and reads the answer. The client wraps this in a
 * callable: the live one carries its address and HTTP client along, the unavailable one throws on
 * every submit.
 */
#include "Features/Feedback/FeedbackContactClient.hpp"

#include <array>

#include <nlohmann/json.hpp>
#include <unicode/uchar.h>

#include "Foundation/Localization.hpp"
#include "Foundation/Text.hpp"
#include "Foundation/UserPerceivedCharacters.hpp"
#include "Foundation/Utf8.hpp"
#include "OS/HttpClient.hpp"

namespace torvane {
namespace {

std::string withNumber(std::string_view format, long number) {
    const std::string text = std::to_string(number);
    // The array only views `text`, which must therefore outlive the call that fills the
    // placeholder.
    const std::array<std::string_view, 1> arguments{text};
    // The string table's key carries "%lld"; the number goes in as plain digits.
    std::string localizedFormat = localized(format);
    // The lookup has to come first, with "%lld" still in the key; only the localized result is
    // rewritten. With 404 the untranslated sentence ends in "HTTP 404."
    const auto placeholder = localizedFormat.find("%lld");
    if (placeholder != std::string::npos) localizedFormat.replace(placeholder, 4, "%@");
    return fillPlaceholders(localizedFormat, arguments);
}

bool containsWhitespace(std::string_view text) {
    for (std::size_t position = 0; position < text.size();) {
        const char32_t codePoint = utf8::decode(text, position);
        // Decoding moves `position` past a valid code point. Invalid input is stepped over by one
        // byte below, so the loop goes on and broken text does not count as a blank. The test is
        // Unicode's, so a no-break space is found too.
        if (codePoint == utf8::invalid) {
            ++position;
            continue;
        }
        if (u_isUWhiteSpace(static_cast<UChar32>(codePoint))) return true;
    }
    return false;
}

}  // namespace

FeedbackContactError FeedbackContactError::httpStatus(long code) {
    std::string description;
    switch (code) {
        case 400: description = localized("The message or email address was rejected. Check the form and try again."); break;
        case 500: description = localized("The feedback server is missing its email configuration."); break;
        case 502: description = localized("The feedback server could not send the email. Try again later."); break;
        // Statuses without a sentence of their own show their number; the code is kept in the
        // error either way.
        default: description = withNumber("The feedback server returned HTTP %lld.", code);
    }
    return FeedbackContactError(Kind::httpStatus, code, description);
}

FeedbackContactError FeedbackContactError::make(Kind kind) {
    switch (kind) {
        // No status is known here, so the error carries code 0 and the general sentence with that
        // number.
        case Kind::httpStatus: return httpStatus(0);
        case Kind::missingMessage:
            return FeedbackContactError(kind, 0, localized("Write a message before sending feedback."));
        case Kind::messageTooLong:
            return FeedbackContactError(kind, 0, withNumber("Keep the message under %lld characters.",
                                                            static_cast<long>(feedbackMessageCharacterLimit)));
        case Kind::invalidEmail:
            return FeedbackContactError(kind, 0, localized("That email address does not look right. You can also leave it blank."));
        case Kind::invalidResponse:
            return FeedbackContactError(kind, 0, localized("The feedback server returned an invalid response."));
        case Kind::notConfigured:
            return FeedbackContactError(kind, 0, localized("Sending feedback is not available in this build."));
    }
    return FeedbackContactError(kind, 0, "");
}

bool isValidFeedbackEmail(std::string_view email) {
    if (containsWhitespace(email)) return false;
    const auto at = email.find('@');
    if (at == std::string_view::npos || at == 0) return false;
    const std::string_view domain = email.substr(at + 1);
    if (domain.empty()) return false;
    return domain.find('.') != std::string_view::npos && !domain.ends_with('.');
}

std::string feedbackRequestBody(const std::string& message, const std::optional<std::string>& email,
                                const FeedbackTelemetryPayload& telemetry) {
    // A list of pairs that each begin with a string becomes a JSON object here, not an array.
    nlohmann::json body = {{"message", message}, {"source", "linux_app"}};
    if (email) body["email"] = *email;
    if (!telemetry.empty()) {
        nlohmann::json details = nlohmann::json::object();
        for (const auto& [key, value] : telemetry) details[key] = toJson(value);
        body["telemetry"] = std::move(details);
    }
    // Throws a JSON error if a string in the body is not valid UTF-8.
    return body.dump();
}

FeedbackContactResponse submitFeedback(const std::string& message, const std::optional<std::string>& email,
                                       const std::optional<FeedbackTelemetryPayload>& telemetry, const std::string& url,
                                       os::HttpClient& http) {
    const std::string trimmedMessage = trimmed(message);
    if (trimmedMessage.empty()) throw FeedbackContactError::make(FeedbackContactError::Kind::missingMessage);
    // Counted after trimming, so blanks around the message do not use up the limit; exactly 5000
    // characters still pass.
    if (userPerceivedCharacterCount(trimmedMessage) > feedbackMessageCharacterLimit) {
        throw FeedbackContactError::make(FeedbackContactError::Kind::messageTooLong);
    }
    // An address of nothing but blanks is treated as none given, so it is left out rather than
    // refused.
    std::optional<std::string> trimmedEmail = email ? trimmedNonEmpty(*email) : std::nullopt;
    if (trimmedEmail && !isValidFeedbackEmail(*trimmedEmail)) {
        throw FeedbackContactError::make(FeedbackContactError::Kind::invalidEmail);
    }

    os::HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.timeout = std::chrono::seconds(60);
    request.headers = {{"Accept", "application/json"}, {"Content-Type", "application/json"}};
    // Missing telemetry and empty telemetry come to the same: the body has no "telemetry" key.
    request.body = feedbackRequestBody(trimmedMessage, trimmedEmail, telemetry.value_or(FeedbackTelemetryPayload{}));
    const auto response = http.send(request);
    if (response.statusCode < 200 || response.statusCode > 299) throw FeedbackContactError::httpStatus(response.statusCode);

    // A success status is not enough: the body must be JSON with both fields as booleans. A
    // missing field, a wrong type or an empty body throws a JSON error, while a readable answer
    // with "ok" false becomes `invalidResponse`.
    const auto answer = nlohmann::json::parse(response.body);
    FeedbackContactResponse decoded{answer.at("ok").get<bool>(), answer.at("confirmationSent").get<bool>()};
    if (!decoded.ok) throw FeedbackContactError::make(FeedbackContactError::Kind::invalidResponse);
    return decoded;
}

FeedbackContactClient FeedbackContactClient::live(std::string url, std::shared_ptr<os::HttpClient> http) {
    // The handler owns its address and a share of the HTTP client, so it can outlive the caller.
    // The pointer is dereferenced on every submit and must not be null.
    return {[url = std::move(url), http = std::move(http)](const std::string& message,
                                                           const std::optional<std::string>& email,
                                                           const std::optional<FeedbackTelemetryPayload>& telemetry) {
                return submitFeedback(message, email, telemetry, url, *http);
            },
            true};
}

FeedbackContactClient FeedbackContactClient::unavailable() {
    // The return type has to be spelled out: a body that only throws would be deduced as void and
    // would not fit the handler.
    return {[](const std::string&, const std::optional<std::string>&, const std::optional<FeedbackTelemetryPayload>&)
                -> FeedbackContactResponse { throw FeedbackContactError::make(FeedbackContactError::Kind::notConfigured); },
            false};
}

}  // namespace torvane
