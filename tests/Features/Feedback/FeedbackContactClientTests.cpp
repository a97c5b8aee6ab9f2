/*
 * Sends feedback through the real HTTP client to a small server on this machine and checks both
 * sides of the exchange. The message and the email address are trimmed and checked first, then the
 * target address, and a refusal at either point must leave the server without a request. What does
 * arrive is compared as JSON, and the server's answer is turned into a result or into the sentence
 * the user reads. Each test gets its own server, so its request count starts at zero.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Features/Feedback/FeedbackContactClient.hpp"
#include "OS/Linux/CurlHttpClient.hpp"
#include "TestSupport/LocalHttpServer.hpp"

namespace torvane::feedback_contact_client_tests {
namespace {

using Answer = testing::LocalHttpServer::Answer;

class FeedbackContactClientTests : public ::testing::Test {
protected:
    FeedbackContactResponse submit(const std::string& message, std::optional<std::string> email = std::nullopt,
                                   std::optional<FeedbackTelemetryPayload> telemetry = std::nullopt) {
        return submitFeedback(message, email, telemetry, server.baseURL() + "/api/contact", http);
    }
    // Turns the outcome into a text that can be compared: the error's message, or "sent" when
    // nothing was thrown.
    std::string errorText(const std::string& message, std::optional<std::string> email = std::nullopt) {
        try {
            submit(message, std::move(email));
        } catch (const std::exception& error) {
            return error.what();
        }
        return "sent";
    }

    testing::LocalHttpServer server;
    os::CurlHttpClient http;
};

TEST_F(FeedbackContactClientTests, PostsTheTrimmedMessageWithItsDetails) {
    server.respond([](const auto&) { return Answer{201, R"({"ok":true,"confirmationSent":true})"}; });
    const auto response = submit("  It crashed \n", " me@example.org ",
                                 FeedbackTelemetryPayload{{"appVersion", std::string("1.0")}, {"diagnosticsEnabled", true}});
    EXPECT_EQ(response, (FeedbackContactResponse{true, true}));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/contact");
    EXPECT_EQ(requests[0].contentType, "application/json");
    EXPECT_EQ(requests[0].accept, "application/json");
    // The body is compared after parsing, so the order of its keys and its spacing do not matter.
    // The message and the address have both lost the blanks around them.
    EXPECT_EQ(nlohmann::json::parse(requests[0].body),
              (nlohmann::json{{"message", "It crashed"},
                              {"email", "me@example.org"},
                              {"source", "linux_app"},
                              {"telemetry", {{"appVersion", "1.0"}, {"diagnosticsEnabled", true}}}}));
}

TEST_F(FeedbackContactClientTests, LeavesOutABlankAddressAndEmptyDetails) {
    server.respond([](const auto&) { return Answer{200, R"({"ok":true,"confirmationSent":false})"}; });
    // An address of blanks counts as no address and is not refused as a malformed one. It and the
    // empty telemetry are left out of the body entirely, not sent as empty values.
    submit("hi", "   ", FeedbackTelemetryPayload{});
    EXPECT_EQ(nlohmann::json::parse(server.requests().at(0).body), (nlohmann::json{{"message", "hi"}, {"source", "linux_app"}}));
}

TEST_F(FeedbackContactClientTests, RefusesBadInputBeforeSending) {
    // The sequence takes 18 bytes but is displayed as one character. 5000 of them make 90,000
    // bytes and must still be accepted, so the limit counts displayed characters and not bytes.
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // one character
    server.respond([](const auto&) { return Answer{200, R"({"ok":true,"confirmationSent":false})"}; });
    const std::vector<std::pair<std::string, std::string>> cases{
        {" \n\t ", "Write a message before sending feedback."},
        {std::string(5001, 'a'), "Keep the message under 5000 characters."},
    };
    for (const auto& [message, text] : cases) EXPECT_EQ(errorText(message), text);
    // The text is 5003 characters long with its blanks. It passes because trimming comes before
    // counting and leaves exactly 5000, the longest message allowed.
    EXPECT_EQ(errorText("  " + std::string(5000, 'a') + "\n"), "sent");
    std::string emojis;
    for (int i = 0; i < 5000; ++i) emojis += family;
    EXPECT_EQ(errorText(emojis), "sent");
    // The two accepted messages are the ones that arrived, so the blank and the overlong one were
    // refused before any request was made.
    EXPECT_EQ(server.requests().size(), 2u);
}
TEST_F(FeedbackContactClientTests, ChecksTheShapeOfAnAddress) {
    // The refused forms lack a part before the @, lack a part after it, have no dot in the domain,
    // end in a dot, or contain a blank or a line break.
    for (const char* rejected : {"@example.org", "me@", "me@example", "me@example.", "m e@example.org", "me@exa\nmple.org"}) {
        EXPECT_FALSE(isValidFeedbackEmail(rejected)) << rejected;
    }
    // The check looks at the rough shape only, so an empty label before the dot and a second @
    // both pass.
    for (const char* accepted : {"me@.org", "me@home@example.org", "a@b.c"}) EXPECT_TRUE(isValidFeedbackEmail(accepted)) << accepted;
    EXPECT_EQ(errorText("hi", "me@example"), "That email address does not look right. You can also leave it blank.");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(FeedbackContactClientTests, TurnsEachAnswerIntoItsText) {
    // 400, 500 and 502 have sentences of their own, while another error status such as 503 is
    // shown by its number. A 200 whose body says ok is false counts as an invalid response, so the
    // status alone does not make a success.
    const std::vector<std::pair<Answer, std::string>> cases{
        {{400, "{}"}, "The message or email address was rejected. Check the form and try again."},
        {{500, "{}"}, "The feedback server is missing its email configuration."},
        {{502, "{}"}, "The feedback server could not send the email. Try again later."},
        {{503, "{}"}, "The feedback server returned HTTP 503."},
        {{200, R"({"ok":false,"confirmationSent":false})"}, "The feedback server returned an invalid response."},
    };
    for (const auto& [answer, text] : cases) {
        server.respond([answer](const auto&) { return answer; });
        EXPECT_EQ(errorText("hi"), text);
    }
    // Answers that cannot be read fail with the reader's own error.
    for (const Answer& answer : {Answer{204, ""}, Answer{200, R"({"ok":true})"}}) {
        server.respond([answer](const auto&) { return answer; });
        EXPECT_THROW(submit("hi"), nlohmann::json::exception);
    }
}

TEST_F(FeedbackContactClientTests, ABuildWithoutAnAddressCannotSend) {
    const auto client = FeedbackContactClient::unavailable();
    EXPECT_FALSE(client.isAvailable);
    // The handler exists even when no address is set, and it throws, so a caller that overlooks
    // isAvailable gets an error and not a silent loss of the message.
    EXPECT_THROW(client.submitHandler("hi", std::nullopt, std::nullopt), FeedbackContactError);
}

TEST_F(FeedbackContactClientTests, NoServerGivesATransportError) {
    // Nothing listens on port 1 of the loopback address.
    EXPECT_THROW(submitFeedback("hi", std::nullopt, std::nullopt, "http://127.0.0.1:1/api/contact", http), os::HttpTransportError);
}

// What the user wrote goes out over https only (plain http to this machine's loopback address
// alone): any other address is refused before a byte is sent, with the sentence the page shows.
TEST_F(FeedbackContactClientTests, SendsOnlyToASecureWebAddress) {
    server.respond([](const auto&) { return Answer{200, R"({"ok":true,"confirmationSent":false})"}; });
    // Removing the scheme leaves the host and port, from which the addresses below are put
    // together.
    const std::string local = server.baseURL().substr(std::string("http://").size());
    // The entries are plain http to another host, a missing scheme, a missing scheme with the
    // local server's host, a scheme other than http or https, and https with an empty host.
    const std::vector<std::string> refused{"http://feedback.invalid/api/contact", "feedback.invalid/api/contact",
                                           // No scheme: libcurl would post it as http, here to the local server.
                                           local + "/api/contact", "ftp://" + local + "/api/contact", "https:///api/contact"};
    for (const auto& url : refused) {
        try {
            submitFeedback("hi", std::nullopt, std::nullopt, url, http);
            // Reached when the call returns normally. Without it an address that was wrongly
            // accepted would pass unnoticed, because the checks sit in the catch block.
            ADD_FAILURE() << url << " was sent to";
        } catch (const os::HttpTransportError& error) {
            EXPECT_EQ(error.kind(), os::HttpTransportError::Kind::refusedAddress) << url;
            EXPECT_STREQ(error.what(), "The server address is not a web address that can be used.") << url;
        }
    }
    EXPECT_TRUE(server.requests().empty());
    // The local server is reached once by its own address and once by the name localhost with the
    // same port, so both spellings of this machine count as loopback.
    const std::vector<std::string> sent{server.baseURL() + "/api/contact",
                                        "http://localhost:" + local.substr(local.find(':') + 1) + "/api/contact"};
    for (const auto& url : sent) {
        EXPECT_NO_THROW(submitFeedback("hi", std::nullopt, std::nullopt, url, http)) << url;
    }
    // Both requests arrived, so the empty list above came from the refusals and not from a server
    // that was out of reach.
    EXPECT_EQ(server.requests().size(), 2u);
}
}  // namespace
}  // namespace torvane::feedback_contact_client_tests
