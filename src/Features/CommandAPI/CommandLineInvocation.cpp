/*
 * Turns the words of a command line into a request for the running program, or into a wish for
 * help or the version. `Words::split` first sorts them into positional words and named options;
 * `parse` takes the options that concern the tool itself, and `requestFrom` hands the rest to the
 * code for one command. Each command removes the options it understands and counts the positional
 * words it used, and `requireNothingLeft` then refuses the remainder. Any refusal is a thrown
 * `CommandLineUsageError` holding a full sentence, so no partly filled invocation gets out.
 */
#include "Features/CommandAPI/CommandLineInvocation.hpp"

#include <map>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "Features/CommandAPI/CommandURL.hpp"

namespace torvane {
namespace {

// An option listed here consumes the following word when it has no "=value" part. Which command
// accepts it is decided later, by whether that command takes it.
const std::set<std::string, std::less<>> valueOptions{"--name", "--bundle-id",  "--binding-id", "--shortcut-key", "--steps",
                                                      "--target", "--key", "--case", "--category", "--socket",
                                                      "--size", "--workspace"};
const std::set<std::string, std::less<>> flagOptions{"--configured-only", "--json", "--help", "--version",
                                                     "--full-evidence"};
// The one-letter spellings of flags.
const std::map<std::string, std::string, std::less<>> shortFlags{{"-h", "--help"}, {"-j", "--json"}};
const std::vector<std::string> selectorOptions{"--name", "--bundle-id", "--binding-id", "--shortcut-key"};

// Being `[[noreturn]]`, it can end a function that must return a value, as in `caseNamed` and
// `displaySize`, without a dummy return after it.
[[noreturn]] void refuse(const std::string& sentence) { throw CommandLineUsageError(sentence); }

// The words split into positional words and options, each option at most once.
struct Words {
    std::vector<std::string> positional;
    std::map<std::string, std::string, std::less<>> options;  // a flag has an empty value

    // Needs no knowledge of the command, so options may stand before, between or after the
    // positional words. For example, `window --steps 2 resize larger` gives the positionals
    // window, resize, larger and the option --steps with "2".
    static Words split(const std::vector<std::string>& words) {
        Words result;
        for (std::size_t index = 0; index < words.size(); ++index) {
            const std::string& word = words[index];
            // Short spellings are stored under their long names, so the rest of the code looks up
            // one name only, and "-j --json" counts as the same option given twice.
            if (const auto flag = shortFlags.find(word); flag != shortFlags.end()) {
                result.add(flag->second, "");
                continue;
            }
            // A word with a single dash that is not a known short flag lands here as well, and is
            // refused later as an unknown or unexpected word.
            if (!word.starts_with("--")) {
                result.positional.push_back(word);
                continue;
            }
            std::string name = word;
            std::optional<std::string> value;
            // Only the first "=" separates, so `--name=a=b` gives the value "a=b".
            if (const auto equals = word.find('='); equals != std::string::npos) {
                name = word.substr(0, equals);
                value = word.substr(equals + 1);
            }
            if (flagOptions.contains(name)) {
                // Tests whether a value is present, not whether it has text, so `--json=` is
                // refused too.
                if (value) refuse(fmt::format("The option \"{}\" takes no value.", name));
                result.add(name, "");
            } else if (valueOptions.contains(name)) {
                if (!value) {
                    if (index + 1 == words.size()) refuse(fmt::format("The option \"{}\" needs a value.", name));
                    // Takes the next word as it is, even one starting with dashes, and advances
                    // the loop index so that it is not read again as a word of its own. `--name
                    // --json` therefore sets the name to "--json".
                    value = words[++index];
                }
                result.add(name, *value);
            } else {
                refuse(fmt::format("Unknown option \"{}\".", name));
            }
        }
        return result;
    }

    void add(const std::string& name, std::string value) {
        // `emplace` leaves an existing entry alone and reports false, which is how a repeated
        // option is noticed instead of silently winning or losing.
        if (!options.emplace(name, std::move(value)).second) refuse(fmt::format("The option \"{}\" is given twice.", name));
    }

    // Removes what it returns, since whatever is still in the map at the end is treated as not
    // belonging to the command. A given flag comes back as an empty string, so callers must test
    // for presence and not for content.
    std::optional<std::string> take(std::string_view name) {
        const auto found = options.find(name);
        if (found == options.end()) return std::nullopt;
        std::string value = std::move(found->second);
        options.erase(found);
        return value;
    }

    // Gives nothing when none of the four options was given, which lets a command tell "no app
    // named" from a selector. Several at once are not refused here; they travel on in the
    // selector, and `resolveAppSelector` finds nothing for those.
    std::optional<TorvaneAppSelector> takeSelector() {
        TorvaneAppSelector selector{take("--name"), take("--bundle-id"), take("--binding-id"), take("--shortcut-key")};
        if (selector == TorvaneAppSelector{}) return std::nullopt;
        return selector;
    }

    // Every word and option must have been used by the command.
    void requireNothingLeft(std::size_t usedPositionals, std::string_view command) const {
        // The count of used words is also the index of the first unused one: with 1 used in
        // `status now`, the word at index 1, "now", is named in the refusal.
        if (positional.size() > usedPositionals) {
            refuse(fmt::format("Unexpected word \"{}\" after \"{}\".", positional[usedPositionals], command));
        }
        // The map is sorted, so with several left over the alphabetically first is named, not the
        // first one typed.
        if (!options.empty()) {
            refuse(fmt::format("The option \"{}\" does not belong to \"{}\".", options.begin()->first, command));
        }
    }
};

// The enum cannot be deduced from the arguments, so each call names it; `what` only fills in the
// message.
template <RawValueEnum E>
E caseNamed(const std::string& text, std::string_view what) {
    if (const auto value = fromRawValue<E>(text)) return *value;
    refuse(fmt::format("Unknown {} \"{}\".", what, text));
}

std::int64_t stepsNumber(const std::string& text) {
    if (const auto value = decimalInteger(text)) return *value;
    refuse(fmt::format("The number of steps must be a whole number, not \"{}\".", text));
}

// Returns a reference into the word list. It stays valid while options are taken, because `take`
// changes only the option map.
const std::string& positionalAt(const Words& words, std::size_t index, std::string_view missing) {
    if (index >= words.positional.size()) refuse(std::string(missing));
    return words.positional[index];
}

// Index 0 holds "window" and index 1 the action, so counting of used words starts at 2. This
// function makes its own leftover check, with the action in the message.
TorvaneWindowCommand windowCommand(Words& words) {
    const std::string& actionText = positionalAt(
        words, 1, "Say which window action: maximize, restore, center, resize, place, cycle or history.");
    TorvaneWindowCommand window{.action = caseNamed<TorvaneWindowAction>(actionText, "window action")};
    std::size_t used = 2;
    switch (window.action) {
    case TorvaneWindowAction::maximize:
    case TorvaneWindowAction::restore:
    case TorvaneWindowAction::center:
    case TorvaneWindowAction::cycle: break;
    case TorvaneWindowAction::resize:
        window.resizeDirection = caseNamed<TorvaneWindowResizeDirection>(
            positionalAt(words, 2, "Say which way to resize: larger or smaller."), "resize direction");
        used = 3;
        // Taken for a resize only; with another action `--steps` stays in the map and is refused
        // below.
        if (const auto steps = words.take("--steps")) window.steps = stepsNumber(*steps);
        break;
    case TorvaneWindowAction::place: {
        std::vector<TorvaneWindowPlacementStep> recipe;
        // All the remaining positional words are steps, so a misspelt one is reported as an
        // unknown placement step. `window place left combine-up` moves `used` from 2 to 4 and
        // keeps the steps in the order typed.
        for (; used < words.positional.size(); ++used) {
            recipe.push_back(caseNamed<TorvaneWindowPlacementStep>(words.positional[used], "placement step"));
        }
        if (recipe.empty()) refuse("Say where to place the window, for example: place left combine-up.");
        window.recipe = std::move(recipe);
        break;
    }
    case TorvaneWindowAction::history:
        window.historyDirection = caseNamed<TorvaneWindowHistoryDirection>(
            positionalAt(words, 2, "Say which way to go in the window history: back or forward."), "history direction");
        used = 3;
        break;
    }
    // History does not take a selector, so an app option given with it is left over and refused on
    // the next line.
    if (window.action != TorvaneWindowAction::history) window.app = words.takeSelector();
    words.requireNothingLeft(used, "window " + actionText);
    return window;
}

std::int64_t displayNumber(const std::string& text) {
    if (const auto value = decimalInteger(text)) return *value;
    refuse(fmt::format("A display is named by its number, not \"{}\".", text));
}

// "2560x1440": the width and height of a display in points.
std::pair<std::int64_t, std::int64_t> displaySize(const std::string& text) {
    // Only a lower-case "x" separates. "2560x1440" splits at index 4 into 2560 and 1440, and both
    // halves must be whole numbers, or the refusal below quotes the entire text.
    const auto separator = text.find('x');
    if (separator != std::string::npos) {
        const auto width = decimalInteger(text.substr(0, separator));
        const auto height = decimalInteger(text.substr(separator + 1));
        if (width && height) return {*width, *height};
    }
    refuse(fmt::format("A display size is written WIDTHxHEIGHT (\"2560x1440\"), not \"{}\".", text));
}

// `used` comes in as 1 for the command word and is raised for each further word consumed, because
// the caller makes the leftover check. Without an action word, the default action of
// `TorvaneDesktopCommand` stands.
TorvaneDesktopCommand desktopCommand(Words& words, std::size_t& used) {
    TorvaneDesktopCommand desktop;
    if (words.positional.size() > 1) {
        desktop.action = caseNamed<TorvaneDesktopAction>(words.positional[1], "desktop action");
        used = 2;
    }
    if (desktop.action == TorvaneDesktopAction::removeDisplay) {
        desktop.display = displayNumber(positionalAt(words, 2, "Say which display to remove, by its number."));
        used = 3;
    }
    if (desktop.action == TorvaneDesktopAction::addDisplay) {
        // The size is optional; without it, width and height keep their defaults. With other
        // actions the option is not taken and so gets refused.
        if (const auto size = words.take("--size")) {
            const auto [width, height] = displaySize(*size);
            desktop.width = width;
            desktop.height = height;
        }
    }
    return desktop;
}

// Needs at least one positional word, which `parse` guarantees before calling. The switch fills in
// the part of the request that matches the command, while `status` and `settings` need nothing
// beyond the command itself.
TorvaneCommandRequest requestFrom(Words& words) {
    TorvaneCommandRequest request;
    const std::string& commandText = words.positional.front();
    request.command = caseNamed<TorvaneCommand>(commandText, "command");
    std::size_t used = 1;
    switch (request.command) {
    case TorvaneCommand::status: break;
    // The flag's stored value is empty, so its presence is what becomes the boolean.
    case TorvaneCommand::apps: request.apps = TorvaneAppsCommand{words.take("--configured-only").has_value()}; break;
    case TorvaneCommand::focus: {
        auto selector = words.takeSelector();
        if (!selector) refuse("Say which app to focus: --name, --bundle-id, --binding-id or --shortcut-key.");
        request.focus = TorvaneFocusCommand{std::move(*selector)};
        break;
    }
    case TorvaneCommand::finder: {
        TorvaneFinderCommand finder;
        // The action word is optional here; when it is missing the default action of the new
        // command object applies and `used` stays 1.
        if (words.positional.size() > 1) {
            finder.action = caseNamed<TorvaneFinderAction>(words.positional[1], "Finder action");
            used = 2;
        }
        if (finder.action == TorvaneFinderAction::focus) {
            finder.target = positionalAt(words, 2, "Say which Finder destination to focus, by name or identifier.");
            used = 3;
        }
        request.finder = std::move(finder);
        break;
    }
    case TorvaneCommand::profiles: {
        TorvaneProfilesCommand profiles;
        if (words.positional.size() > 1) {
            profiles.action = caseNamed<TorvaneProfilesAction>(words.positional[1], "profiles action");
            used = 2;
        }
        if (profiles.action == TorvaneProfilesAction::use) {
            profiles.profile = positionalAt(words, 2, "Say which profile to use, by name or identifier.");
            used = 3;
        }
        request.profiles = std::move(profiles);
        break;
    }
    // Returns directly because `windowCommand` has already checked for leftovers with its own
    // count; `used` here is still 1 and would make the check below refuse the action word.
    case TorvaneCommand::window: request.window = windowCommand(words); return request;
    case TorvaneCommand::workspace: {
        const auto& actionText = positionalAt(words, 1, "Say what to do with the workspace: cycle, show or list.");
        const auto action = fromRawValue<TorvaneWorkspaceAction>(actionText);
        if (!action) refuse(fmt::format("Unknown workspace action \"{}\".", actionText));
        used = 2;
        TorvaneWorkspaceCommand workspace;
        // A plain cycle request stays as it always was, with no action in it.
        if (*action != TorvaneWorkspaceAction::cycle) workspace.action = *action;
        // A list concerns no particular app, so a selector given with it stays in the map and is
        // refused.
        if (*action != TorvaneWorkspaceAction::list) workspace.app = words.takeSelector();
        if (*action == TorvaneWorkspaceAction::show) {
            workspace.workspace = words.take("--workspace");
            // Naming neither is accepted, and both fields then go out empty.
            if (workspace.app && workspace.workspace) refuse("Name either an app or a workspace to show, not both.");
        }
        request.workspace = std::move(workspace);
        break;
    }
    case TorvaneCommand::shortcut: {
        // `positionalAt` has already refused a missing word, so reading index 1 in the message is
        // within bounds.
        if (positionalAt(words, 1, "Say what to do with the shortcut: assign-temporary.") != "assign-temporary") {
            refuse(fmt::format("Unknown shortcut action \"{}\".", words.positional[1]));
        }
        used = 2;
        TorvaneShortcutCommand shortcut;
        // A missing target, key or app is not refused here; the field is simply left unset in the
        // request.
        if (const auto target = words.take("--target")) {
            shortcut.target = caseNamed<TorvaneTemporaryShortcutTarget>(*target, "shortcut target");
        }
        shortcut.key = words.take("--key");
        shortcut.app = words.takeSelector();
        request.shortcut = std::move(shortcut);
        break;
    }
    case TorvaneCommand::regression: {
        TorvaneRegressionCommand regression;
        regression.action = caseNamed<TorvaneRegressionAction>(
            positionalAt(words, 1, "Say what the regression harness is to do: list, run, status or stop."),
            "regression action");
        used = 2;
        regression.caseID = words.take("--case");
        regression.categoryID = words.take("--category");
        // "regression run CASE-ID" names the case as a word, as the Regression page writes it.
        if (regression.action == TorvaneRegressionAction::run && words.positional.size() > 2) {
            // Checked before the assignment below, which would otherwise overwrite the value from
            // `--case` without a word. In `regression run A` the third word "A" becomes the case
            // and `used` rises to 3; after any other action a third word is refused as unexpected.
            if (regression.caseID) refuse("Name the case either as a word or with --case, not both.");
            regression.caseID = words.positional[2];
            used = 3;
        }
        request.regression = std::move(regression);
        break;
    }
    case TorvaneCommand::desktop: request.desktop = desktopCommand(words, used); break;
    case TorvaneCommand::settings: break;
    }
    // Must come after the switch, when the command has taken all its options and `used` is final.
    words.requireNothingLeft(used, commandText);
    return request;
}

}  // namespace

CommandLineInvocation CommandLineInvocation::parse(const std::vector<std::string>& arguments) {
    Words words = Words::split(arguments);
    CommandLineInvocation invocation;
    // These two go with any command, so they are taken first; left in the map, they would be
    // refused as not belonging to it.
    invocation.printsJSON = words.take("--json").has_value();
    invocation.socketPath = words.take("--socket");
    const auto firstWordIs = [&](std::string_view word) {
        return !words.positional.empty() && words.positional.front() == word;
    };
    // Help wins over the version and over any command, and returns without a leftover check, so
    // `help window` still shows it. Unknown or repeated options have already been refused by the
    // split.
    if (words.take("--help") || firstWordIs("help")) {
        invocation.showsHelp = true;
        return invocation;
    }
    if (words.take("--version") || firstWordIs("version")) {
        invocation.showsVersion = true;
        // The word form has used one positional and the option form none, so `--version status` is
        // refused because of "status".
        words.requireNothingLeft(firstWordIs("version") ? 1 : 0, "version");
        return invocation;
    }
    // Guards the `front()` calls that follow, here and in `requestFrom`.
    if (words.positional.empty()) refuse("Say which command to run.");
    // Only a run's report has evidence to print.
    const bool fullEvidence = words.take("--full-evidence").has_value();
    // `--full-evidence` had to be taken before this call, whose leftover check would refuse it,
    // but can be judged only afterwards, once the action is known.
    invocation.request = requestFrom(words);
    if (fullEvidence) {
        if (!invocation.request->regression || invocation.request->regression->action != TorvaneRegressionAction::run) {
            refuse(fmt::format("The option \"--full-evidence\" does not belong to \"{}\".", words.positional.front()));
        }
        invocation.printsFullEvidence = true;
    }
    return invocation;
}

// The text is a format string: `{0}` is the tool's name, and a literal brace would have to be
// doubled. Nothing ties it to the option sets or the parsing above, so a new command or option
// must be added here by hand.
std::string commandLineHelpText(std::string_view toolName) {
    return fmt::format(
        "Usage: {0} <command> [options]\n"
        "Drives the running Torvane through its command socket.\n"
        "\n"
        "Commands:\n"
        "  status                                   Report that Torvane runs, its version and settings\n"
        "  apps [--configured-only]                 List running apps and apps with shortcuts\n"
        "  focus APP                                Switch to an app\n"
        "  finder list                              List the Finder destinations\n"
        "  finder focus TARGET                      Open or focus a Finder destination\n"
        "  profiles list | current                  List the profiles, or show the active one\n"
        "  profiles use PROFILE                     Switch to a profile, by name or identifier\n"
        "  window maximize|restore|center|cycle [APP]\n"
        "  window resize larger|smaller [--steps N] [APP]\n"
        "  window place STEP... [APP]               Steps: left right up down combine-left combine-right\n"
        "                                           combine-up combine-down larger smaller\n"
        "  window history back|forward\n"
        "  workspace cycle [APP]                    Focus the next window of a workspace\n"
        "  workspace show [APP | --workspace ID]    Put a workspace's windows back and bring them forward\n"
        "  workspace list                           List the workspaces, with their identifiers\n"
        "  shortcut assign-temporary --target app|window --key KEY [APP]\n"
        "  regression list|status|stop              Regression cases and runs (development builds)\n"
        "  regression run [CASE-ID | --case ID | --category ID] [--full-evidence]\n"
        "                                           Run one case, a category or all cases; with\n"
        "                                           --full-evidence each result's evidence too\n"
        "  desktop displays | add-display [--size WxH] | remove-display N\n"
        "                                           Plug or unplug a screen (simulated desktop only)\n"
        "  settings                                 Open the settings window\n"
        "  version                                  Show the version of this tool\n"
        "\n"
        "APP is one of: --name NAME, --bundle-id ID, --binding-id ID, --shortcut-key KEY\n"
        "\n"
        "Options:\n"
        "  -j, --json      Print the response as JSON (failures of this tool too)\n"
        "  --socket PATH   Talk to the command socket at PATH\n"
        "  --version       Show the version of this tool\n"
        "  -h, --help      Show this help\n"
        "\n"
        "Exit status: 0 when the command succeeded, 1 when Torvane refused or failed it or gave\n"
        "no answer in time (a regression run that did not pass, too), 2 for words that make no\n"
        "command, or when Torvane is not running.\n",
        toolName);
}

}  // namespace torvane
