#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Features/Feedback/FeedbackTelemetry.hpp"

namespace torvane {

namespace os {
class HttpClient;
}

// The longest message the service takes, in user-perceived characters.
inline constexpr std::size_t feedbackMessageCharacterLimit = 5000;

struct FeedbackContactResponse {
    bool ok = false;
    bool confirmationSent = false;

    bool operator==(const FeedbackContactResponse&) const = default;
};

// Why feedback was not sent; `what()` is the sentence the Feedback page shows.
class FeedbackContactError : public std::runtime_error {
public:
    enum class Kind { httpStatus, missingMessage, messageTooLong, invalidEmail, invalidResponse, notConfigured };

    static FeedbackContactError httpStatus(long code);
    static FeedbackContactError make(Kind kind);

    Kind kind() const { return kind_; }
    long statusCode() const { return statusCode_; }

private:
    FeedbackContactError(Kind kind, long statusCode, const std::string& description)
        : std::runtime_error(description), kind_(kind), statusCode_(statusCode) {}

    Kind kind_;
    long statusCode_;
};

// The request body: the trimmed message, the trimmed address when there is one, the source and
// the details when there are any.
std::string feedbackRequestBody(const std::string& message, const std::optional<std::string>& email,
                                const FeedbackTelemetryPayload& telemetry);

// A plain shape check: no blanks, something before the first "@", and after it a "." that is not
// the last character. Anything else is the mail server's business.
bool isValidFeedbackEmail(std::string_view trimmedEmail);

// Sends feedback to the product's web service. A value holding one operation, so the page can be
// given a stand-in; the operation blocks until the answer (at most 60 seconds), so the page calls
// it from a worker.
struct FeedbackContactClient {
    using SubmitHandler = std::function<FeedbackContactResponse(const std::string& message, const std::optional<std::string>& email,
                                                                const std::optional<FeedbackTelemetryPayload>& telemetry)>;

    SubmitHandler submitHandler;
    // False in a build without a feedback address: the page then says sending is not available.
    bool isAvailable = true;

    // Posts to `url` through `http`, which the client keeps alive: a send may still be under way on
    // a worker thread when the program that made it is going.
    static FeedbackContactClient live(std::string url, std::shared_ptr<os::HttpClient> http);
    // A build without a feedback address: every submit fails with `notConfigured`.
    static FeedbackContactClient unavailable();
};

// Validates, posts one JSON request (60 s time-out) and reads the answer. Throws
// `FeedbackContactError`, or the transport's `os::HttpTransportError`, or a JSON error for an
// answer that cannot be read.
FeedbackContactResponse submitFeedback(const std::string& message, const std::optional<std::string>& email,
                                       const std::optional<FeedbackTelemetryPayload>& telemetry, const std::string& url,
                                       os::HttpClient& http);

}  // namespace torvane
