#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Features/CommandAPI/TorvaneCommandRequest.hpp"
#include "Foundation/URLComponents.hpp"

namespace torvane {

struct InstalledAppSnapshot;

// Turns a request into the texts a user copies: a URL of the app's scheme and a terminal command
// for the command-line tool. A URL is offered only when parsing it back gives exactly the request
// it came from, and a terminal command only when the request also has a URL, so the two are
// offered for the same requests. Pure; an impossible text is simply absent.

// "scheme://host/path?query", or nothing (status, apps and regression requests have no URL).
std::optional<std::string> makeCommandURL(const TorvaneCommandRequest& request, std::string_view scheme);

// "torvane-debug focus --bundle-id 'com.apple.Safari'", or nothing.
std::optional<std::string> makeCommandLineCommand(const TorvaneCommandRequest& request, std::string_view toolName);

// The one query item a selector gives (its one field that is not blank after trimming, trimmed);
// no selector gives no items; blank or several fields give nothing.
std::optional<std::vector<URLQueryItem>> appSelectorQueryItems(const std::optional<TorvaneAppSelector>& selector);

// The option and quoted value of the selector's first present field ("--bundle-id", "--name",
// "--binding-id", "--shortcut-key"); no selector gives no words, one with no field gives nothing.
std::optional<std::vector<std::string>> appSelectorArguments(const std::optional<TorvaneAppSelector>& selector);

// The words after the tool name of a window request ("window", "resize", "larger", …).
std::optional<std::vector<std::string>> windowCommandArguments(const TorvaneWindowCommand& window);

// One shell word that reads back as `text` exactly: single quotes, with each single quote inside
// written '\''.
std::string shellQuoted(std::string_view text);

// How a request names an installed app: by its bundle identifier unless the app is named by its
// location, else by its name; nothing when both are blank.
std::optional<TorvaneAppSelector> appSelectorForInstalledApp(const InstalledAppSnapshot& app);

}  // namespace torvane
