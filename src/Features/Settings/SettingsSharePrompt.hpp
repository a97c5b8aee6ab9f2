#pragma once

#include <string>

namespace torvane {

// The texts and links of the card at the foot of the settings sidebar that asks the user to
// recommend the program. Nothing of it is stored: the card shows whenever the health center
// reports no issues.
struct SettingsSharePrompt {
    static constexpr const char* title = "Hey, do you enjoy Torvane?";
    static constexpr const char* message = "A quick share or note helps other Linux users find it.";
    static constexpr const char* shareButtonTitle = "Share";
    static constexpr const char* shareItemTitle = "Share Torvane";
    static constexpr const char* sendFeedbackItemTitle = "Send Feedback";
    static constexpr const char* postOnXItemTitle = "Post on X";
    static constexpr const char* postOnMastodonItemTitle = "Post on Mastodon";
    // What the desktop's sharing hands on, before the website address.
    static constexpr const char* sharingText = "Torvane makes app and window switching on Linux feel instant.";

    // The product's website: the web service's origin with a trailing slash.
    static const std::string& websiteURL();
    // The X share intent with the query items "text" ("I use @<handle> to jump between apps and
    // windows faster on Linux.") and "url" (the website), in this order.
    static std::string shareOnXURL();
    // The Mastodon share endpoint with the one query item "text": the sentence, a space and the
    // website address.
    static std::string shareOnMastodonURL();
};

}  // namespace torvane
