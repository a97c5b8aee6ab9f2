/*
 * Turns a regression case's steps, fixture set-up, settings and expectations into rows of finished
 * text, symbols and tints. Each conversion is a static function that reads its arguments and
 * returns new values, so they can be called in any order. Step texts go through one small builder
 * that keeps the marked, plain and rich forms in step, while optional settings and assertions add
 * a row or badge only where they hold a value.
 */
#include "Features/Regression/Views/RegressionCaseSections.hpp"

#include <algorithm>
#include <cctype>

#include "Features/Regression/FixtureIPCAppIdentity.hpp"

namespace torvane {

namespace {

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes outside ASCII.
std::string lowerCased(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// "**name**" marks one bold run; the three forms of the description are made together.
struct MarkedText {
    std::string marked;
    std::string plain;
    std::string rich;

    // Appends to all three forms at once and returns the builder so that calls chain. Only the
    // rich form is escaped, as it is the one read as markup.
    MarkedText& text(std::string_view part) {
        marked += part;
        plain += part;
        rich += regressionEscapedMarkup(part);
        return *this;
    }
    // After text("Hold ") and bold("A"), the marked form reads Hold **A**, the plain form Hold A,
    // and the rich form has the A in a bold element. The name is escaped before it is wrapped, so
    // the element's own brackets survive.
    MarkedText& bold(std::string_view part) {
        marked += "**" + std::string(part) + "**";
        plain += part;
        rich += "<b>" + regressionEscapedMarkup(part) + "</b>";
        return *this;
    }
};

std::string_view onOff(bool on) { return on ? "Enabled" : "Disabled"; }

}  // namespace

// Works in one pass over the input, so the ampersand of an inserted entity is never escaped a
// second time. Escaping text that is already escaped would show the entities literally, so callers
// pass raw text. Quotes stay as they are, which suits element content but not attribute values.
std::string regressionEscapedMarkup(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// Each item carries its own copy of the step and of the scenario's default press time, so a row
// can be described later without the scenario.
std::vector<RegressionReplayStepItem> RegressionReplayStepItem::items(const ShortcutReplayScenario& scenario) {
    std::vector<RegressionReplayStepItem> items;
    items.reserve(scenario.steps.size());
    for (std::size_t index = 0; index < scenario.steps.size(); ++index) {
        items.push_back({.id = static_cast<int>(index),
                         .number = static_cast<int>(index) + 1,
                         .step = scenario.steps[index],
                         .defaultPressMilliseconds = scenario.defaults.pressMs});
    }
    return items;
}

// Tokens are matched without regard to case and with their aliases, so "CMD" and "command" both
// give "Command". An unknown token is upper-cased whole: "a" becomes "A" and "f5" becomes "F5". A
// key that should read otherwise needs its own line before that fallback.
std::string RegressionReplayStepDescription::displayName(std::string_view token) {
    const auto lower = lowerCased(token);
    if (lower == "hyper") return "Hyper";
    if (lower == "shift") return "Shift";
    if (lower == "command" || lower == "cmd") return "Command";
    if (lower == "control" || lower == "ctrl") return "Control";
    if (lower == "option" || lower == "alt") return "Option";
    if (lower == "left") return "\u2190";
    if (lower == "right") return "\u2192";
    if (lower == "up") return "\u2191";
    if (lower == "down") return "\u2193";
    if (lower == "tab") return "Tab";
    if (lower == "space") return "Space";
    std::string upper(token);
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// Picks symbol, text and style by the type of action the step holds. Branches that leave tint,
// opacity or emphasis alone keep the defaults of the struct, so only waits and notes differ from
// the primary style.
RegressionReplayStepDescription RegressionReplayStepDescription::of(const ShortcutReplayStep& step,
                                                                    std::int64_t defaultPressMilliseconds) {
    RegressionReplayStepDescription description;
    MarkedText text;
    std::visit(
        [&](const auto& action) {
            using Action = std::decay_t<decltype(action)>;
            // The decay in Action matters: decltype(action) is a const reference, which would
            // match none of these types. The closing else takes whatever action is not named above
            // it, so a newly added kind would read "Release all held keys" until it gets its own
            // branch.
            if constexpr (std::is_same_v<Action, ShortcutReplayStep::Wait>) {
                description.symbol = "clock";
                description.tint = RegressionTint::secondary;
                description.circleOpacity = 0.12;
                description.emphasisedText = false;
                text.text("Wait " + std::to_string(action.milliseconds) + " ms");
            } else if constexpr (std::is_same_v<Action, ShortcutReplayStep::Down>) {
                description.symbol = "arrow.down.to.line";
                text.text("Hold ").bold(displayName(action.key));
            } else if constexpr (std::is_same_v<Action, ShortcutReplayStep::Up>) {
                description.symbol = "arrow.up.to.line";
                text.text("Release ").bold(displayName(action.key));
            } else if constexpr (std::is_same_v<Action, ShortcutReplayStep::Press>) {
                description.symbol = "keyboard";
                // The keys are joined into one string first, so the whole chord forms a single
                // bold run: "cmd" and "a" give "Command + A".
                std::string keys;
                for (const auto& key : action.keys) {
                    if (!keys.empty()) keys += " + ";
                    keys += displayName(key);
                }
                // A hold time on the step itself wins over the scenario's default. With no hold
                // time and a default of 120 the text ends in "for 120 ms".
                text.text("Press ").bold(keys).text(" for " + std::to_string(action.holdMs.value_or(defaultPressMilliseconds)) +
                                                    " ms");
            } else if constexpr (std::is_same_v<Action, ShortcutReplayStep::Note>) {
                description.symbol = "note.text";
                description.emphasisedText = false;
                // A note is shown as written: its asterisks are no emphasis.
                text.marked = action.text;
                text.plain = action.text;
                // A note bypasses the builder's appending and sets each form directly, but the
                // rich form must still be escaped or a "<" in the note would be read as markup.
                text.rich = regressionEscapedMarkup(action.text);
            } else {
                description.symbol = "hand.raised";
                text.text("Release all held keys");
            }
        },
        step.action);
    description.markedText = std::move(text.marked);
    description.plainText = std::move(text.plain);
    description.richText = std::move(text.rich);
    return description;
}

// Windows keep the order of the preparation. The badges are tested independently, so one window
// can carry several of them, or none when it is visible, not minimized and not the focused one.
RegressionFixturePreparationRow RegressionFixturePreparationRow::of(const RegressionFixturePreparation& preparation) {
    RegressionFixturePreparationRow row{.applicationName = std::string(fixtureAppName(preparation.application)),
                                        .windows = {},
                                        .activatesApplication = preparation.activateApplication};
    for (const auto& window : preparation.windows) {
        RegressionPreparedWindowRow windowRow{.id = window.id, .badges = {}};
        if (preparation.focusedWindowID == window.id) {
            windowRow.badges.push_back({"Focused", "scope", RegressionTint::accent});
        }
        if (window.minimized) windowRow.badges.push_back({"Minimized", "minus.square", RegressionTint::orange});
        if (!window.visible) windowRow.badges.push_back({"Hidden", "eye.slash", RegressionTint::secondary});
        row.windows.push_back(std::move(windowRow));
    }
    return row;
}

// Must name the same settings as rows(), so a setting added there belongs here too. The optionals
// are tested for presence, not for their value: Vim navigation overridden to false still counts as
// an override. Application entries are not looked into; one entry is enough.
bool RegressionSettingsOverridesView::hasVisibleOverrides(const RegressionSettingsOverrides& settings) {
    return settings.directShortcutWindowSelectionMode || settings.focusedAppWindowSwitchingMode || settings.layoutActionKey ||
           settings.usesInternalHyperKey || settings.isSecondHyperLayerEnabled || settings.usesVimNavigationKeys ||
           settings.layoutCreatorFocusBehavior || !settings.applications.empty();
}

// The order of the pushes is the order on the page. Each "if" tests whether the override is
// present, and the dereferenced value then picks the text, so a flag overridden to false gives a
// "Disabled" row while an absent one gives no row.
std::vector<RegressionLabelledValue> RegressionSettingsOverridesView::rows(const RegressionSettingsOverrides& settings,
                                                                           const ShortcutNaming& naming) {
    std::vector<RegressionLabelledValue> rows;
    if (const auto mode = settings.directShortcutWindowSelectionMode) {
        rows.push_back({"Shortcut window selection",
                        *mode == DirectShortcutWindowSelectionMode::intelligent ? "Intelligent" : "Last Focused"});
    }
    if (const auto mode = settings.focusedAppWindowSwitchingMode) {
        // The last text of the chain stands for every mode not compared before it, so a new mode
        // needs its own comparison here. The workspace filling row below works the same way.
        rows.push_back({"Focused app switching", *mode == FocusedAppWindowSwitchingMode::disabled        ? "Disabled"
                                                 : *mode == FocusedAppWindowSwitchingMode::followPointer ? "Follow Pointer"
                                                                                                         : "Cycle All Windows"});
    }
    if (settings.layoutActionKey) {
        // Only the key of the binding is named; any modifiers it carries do not appear in the row.
        rows.push_back({"Layout action key", KeyBinding::keyDisplayName(settings.layoutActionKey->key)});
    }
    if (const auto internal = settings.usesInternalHyperKey) {
        rows.push_back({"Hyper key authority", *internal ? "Torvane" : "External app"});
    }
    if (const auto second = settings.isSecondHyperLayerEnabled) {
        rows.push_back({"Enable second shortcut layer", std::string(onOff(*second))});
    }
    if (const auto vim = settings.usesVimNavigationKeys) rows.push_back({"Vim navigation", std::string(onOff(*vim))});
    if (const auto behavior = settings.layoutCreatorFocusBehavior) {
        rows.push_back({"Workspace filling", *behavior == LayoutCreatorFocusBehavior::focusNextWindow ? "Focus next window"
                                             : *behavior == LayoutCreatorFocusBehavior::keepPlacedWindowFocused
                                                 ? "Keep placed window focused"
                                                 : "Assign newly focused windows"});
    }
    // The Hyper modifiers without Shift; the second layer adds its own mark.
    const ShortcutModifierSet hyper{.command = true, .control = true, .option = true, .shift = false};
    // An entry adds up to two rows, the shortcut before the minimized window policy, both titled
    // with the fixture app's name.
    for (const auto& application : settings.applications) {
        const std::string name(fixtureAppName(application.application));
        if (application.keyBinding) {
            // Without an explicit layer the shortcut is shown on the base layer. A layer given
            // without a key binding adds no row, since there is no shortcut to name.
            rows.push_back({name + " shortcut",
                            naming.text(hyper, application.shortcutLayer.value_or(HyperShortcutLayer::base), *application.keyBinding)});
        }
        if (application.minimizedWindowPolicy) {
            rows.push_back({name + " minimized windows", *application.minimizedWindowPolicy == MinimizedWindowPolicy::includeWhenCycling
                                                             ? "Include When Cycling"
                                                             : "Ignore When Cycling"});
        }
    }
    return rows;
}

RegressionCaseExpectationsSection RegressionCaseExpectationsSection::of(const RegressionExpectations& expectations) {
    RegressionCaseExpectationsSection section;
    // An empty order leaves the optional unset, so the page can tell "not asserted" from a text to
    // draw.
    if (!expectations.activationOrder.empty()) {
        std::string order;
        for (const auto application : expectations.activationOrder) {
            if (!order.empty()) order += " \u2192 ";
            order += fixtureAppName(application);
        }
        section.activationOrder = std::move(order);
    }
    section.preservesUnassertedWindows = expectations.preserveUnassertedWindows;
    for (const auto& application : expectations.applications) {
        for (const auto& window : application.windows) {
            // Makes one row per expected window, so the application's name is repeated on each of
            // its rows and an application that lists no windows adds none.
            RegressionWindowExpectationRow row{.applicationName = std::string(fixtureAppName(application.application)),
                                               .windowID = window.id,
                                               .activeBadge = std::nullopt,
                                               .badges = {},
                                               .frame = window.frame,
                                               .screen = window.screen};
            // The active state belongs to the application and is copied to each of its windows. It
            // has three outcomes: no badge when unasserted, "Active" for true and "Inactive" for
            // false.
            if (application.active) {
                row.activeBadge = *application.active ? RegressionCaseBadge{"Active", "checkmark.circle", RegressionTint::green}
                                                      : RegressionCaseBadge{"Inactive", "circle", RegressionTint::secondary};
            }
            // Tests whether a flag is asserted, not whether it is true. A present window with only
            // key asserted as false gets "Present" as met and "Key Window" as negated; with none
            // of the four flags asserted, even its presence is left out.
            if (window.key || window.main || window.minimized || window.visible) {
                const bool present = window.presence == RegressionWindowPresence::present;
                row.badges.push_back({present ? "Present" : "Absent", present});
                if (window.key) row.badges.push_back({"Key Window", *window.key});
                if (window.main) row.badges.push_back({"Main Window", *window.main});
                if (window.minimized) row.badges.push_back({"Minimized", *window.minimized});
                if (window.visible) row.badges.push_back({"Visible", *window.visible});
            }
            section.windows.push_back(std::move(row));
        }
    }
    return section;
}

}  // namespace torvane
