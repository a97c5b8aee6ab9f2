/*
 * Tests the practice in which the user picks an app, records a key and tries the shortcut. The
 * sources bundle installed apps, settings, conflicts and registration failures;
 * WelcomeShortcutPracticeFacts::of condenses them for the chosen app, and the card and the model's
 * handle work from those facts. Events change the model in place and return effects for the host:
 * a report about the summary and a wish to bring the settings window back. Facts describe one
 * state of the model, so they are worked out again after it changes.
 */
#include "Features/Onboarding/WelcomeShortcutPracticeModel.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Features/Onboarding/WelcomeAppChoices.hpp"

namespace torvane::welcome_shortcut_practice_model_tests {
namespace {

using Step = WelcomeShortcutPracticeStep;
using Activity = AppSwitchCoordinatorActivity;
using Summary = WelcomeAppShortcutSummary;
using Report = std::optional<std::optional<Summary>>;

// Fixed ids let the tests tell whose shortcut fired; the two differ in the last digit alone. The
// parse results are dereferenced without a check, so the literals must stay valid Uuid texts.
const Uuid safariBinding = *Uuid::parse("00000000-0000-4000-8000-0000000000A1");
const Uuid mailBinding = *Uuid::parse("00000000-0000-4000-8000-0000000000A2");

// With an identifier the app is selected as "bundle:" plus that identifier; without one it goes by
// name, as "name:Notes".
InstalledAppSnapshot app(std::string name, std::optional<std::string> identifier) {
    InstalledAppSnapshot snapshot;
    snapshot.localizedName = std::move(name);
    snapshot.bundleIdentifier = std::move(identifier);
    return snapshot;
}

// The identifier also serves as the fallback name, so texts that read "Safari" take the name from
// the installed app and not from the binding.
AppBinding binding(Uuid id, const std::string& identifier, std::string key, std::uint32_t keyCode,
                   HyperShortcutLayer layer = HyperShortcutLayer::base, std::int64_t order = 0) {
    AppBinding result;
    result.id = id;
    result.app.bundleIdentifier = identifier;
    result.app.fallbackName = identifier;
    result.keyBinding.keyCode = keyCode;
    result.keyBinding.key = std::move(key);
    result.shortcutLayer = layer;
    result.displayOrder = order;
    return result;
}

// Safari bound to K on the base layer, Mail installed without a shortcut, Caps Lock as Hyper.
WelcomeShortcutPracticeSources sources() {
    WelcomeShortcutPracticeSources result;
    result.installedApps = {app("Safari", "org.example.safari"), app("Mail", "org.example.mail"), app("Notes", std::nullopt)};
    result.settings.bindings = {binding(safariBinding, "org.example.safari", "k", 40)};
    result.naming = ShortcutNaming{ShortcutNamingStyle::desktopNames};
    return result;
}

// Places the model on a step without the events that lead there, so the direction is still the
// initial forward. The default app is the one that has a binding in sources().
WelcomeShortcutPracticeModel at(Step step, std::optional<std::string> appID = "bundle:org.example.safari") {
    WelcomeShortcutPracticeModel practice;
    practice.step = step;
    practice.selectedAppID = std::move(appID);
    return practice;
}

// Each event from each step where it matters: the step after it, what the host is told, and the
// direction the card slides.
TEST(WelcomeShortcutPracticeModelTest, TheTransitionTable) {
    const auto safari = app("Safari", "org.example.safari");
    const auto mail = app("Mail", "org.example.mail");
    // The outer optional says whether the host is told at all, the inner one whether there is a
    // summary. This value is engaged outside and empty inside: the host is told that the summary
    // is gone. A std::nullopt report in the table means that nothing is told.
    const auto withdrawn = Report(std::optional<Summary>{});
    const Summary earlier{"bundle:org.example.safari", "Safari", "Caps Lock + K"};
    struct Case {
        const char* name;
        WelcomeShortcutPracticeModel before;
        // Takes the practice by reference, as the event changes it; some of the lambdas also hold
        // the apps and src by reference, so those are declared ahead of the table.
        std::function<WelcomeShortcutPracticeEffects(WelcomeShortcutPracticeModel&)> event;
        Step after;
        Report report;
        WelcomePracticeNavigationDirection direction;
    };
    const auto src = sources();
    // Choosing an app and recording a key withdraw the summary in each case here, while a check of
    // the installed apps reports nothing even when it changes the step. The direction follows the
    // order of the steps: pressShortcut to recordKey is backward, and a used key that stays on
    // recordKey is forward. Events that change nothing leave the direction as it was.
    const std::vector<Case> cases{
        {"an app with a working shortcut skips recording", at(Step::chooseApp, std::nullopt),
         [&](auto& p) { return p.selectApp(safari, welcomeShortcutPracticeNextStep(safari, src)); }, Step::pressShortcut,
         withdrawn, WelcomePracticeNavigationDirection::forward},
        {"an app without one records a key", at(Step::chooseApp, std::nullopt),
         [&](auto& p) { return p.selectApp(mail, welcomeShortcutPracticeNextStep(mail, src)); }, Step::recordKey, withdrawn,
         WelcomePracticeNavigationDirection::forward},
        {"choosing again from the try step goes back", at(Step::pressShortcut),
         [&](auto& p) { return p.selectApp(mail, Step::recordKey); }, Step::recordKey, withdrawn,
         WelcomePracticeNavigationDirection::backward},
        {"a free key recorded: try it", at(Step::recordKey), [](auto& p) { return p.keyRecorded(Step::pressShortcut); },
         Step::pressShortcut, withdrawn, WelcomePracticeNavigationDirection::forward},
        {"a used key recorded: record again", at(Step::recordKey), [](auto& p) { return p.keyRecorded(Step::recordKey); },
         Step::recordKey, withdrawn, WelcomePracticeNavigationDirection::forward},
        {"a done tile from complete withdraws the summary", WelcomeShortcutPracticeModel::starting(earlier),
         [](auto& p) { return p.selectCompletedStep(0); }, Step::chooseApp, withdrawn,
         WelcomePracticeNavigationDirection::backward},
        {"the current tile changes nothing", at(Step::recordKey), [](auto& p) { return p.selectCompletedStep(1); },
         Step::recordKey, std::nullopt, WelcomePracticeNavigationDirection::forward},
        {"a tile past the last changes nothing", WelcomeShortcutPracticeModel::starting(earlier),
         [](auto& p) { return p.selectCompletedStep(4); }, Step::complete, std::nullopt,
         WelcomePracticeNavigationDirection::forward},
        {"the chosen app uninstalled: back to the choice", at(Step::recordKey, "bundle:org.example.gone"),
         [&](auto& p) { return p.validateSelection(src.installedApps, false); }, Step::chooseApp, std::nullopt,
         WelcomePracticeNavigationDirection::backward},
        {"missing while a rescan runs: kept", at(Step::recordKey, "bundle:org.example.gone"),
         [&](auto& p) { return p.validateSelection(src.installedApps, true); }, Step::recordKey, std::nullopt,
         WelcomePracticeNavigationDirection::forward},
        {"missing once complete: kept", WelcomeShortcutPracticeModel::starting(Summary{"bundle:gone", "Gone", "Caps Lock + G"}),
         [&](auto& p) { return p.validateSelection(src.installedApps, false); }, Step::complete, std::nullopt,
         WelcomePracticeNavigationDirection::forward},
    };
    for (const auto& testCase : cases) {
        auto practice = testCase.before;
        const auto effects = testCase.event(practice);
        EXPECT_EQ(practice.step, testCase.after) << testCase.name;
        EXPECT_EQ(effects.report, testCase.report) << testCase.name;
        EXPECT_EQ(practice.navigationDirection, testCase.direction) << testCase.name;
        EXPECT_FALSE(effects.bringsSettingsBack) << testCase.name;
        // A summary belongs to the complete step alone; a model that has left it must not keep the
        // old one.
        if (practice.step != Step::complete) {
            EXPECT_EQ(practice.completedSummary, std::nullopt) << testCase.name;
        }
    }
}

// The engine's firing drives the try step: only the practice binding's own trigger and completion
// count, only on that step; a failure stays with a note until the next trigger, a success completes
// with the summary spelled before anything changed; both bring the settings window back.
TEST(WelcomeShortcutPracticeModelTest, TheEnginesFiringDrivesTheTryStep) {
    const auto src = sources();
    auto practice = at(Step::pressShortcut);
    // Worked out anew at each call, because the practice they describe changes between the events.
    const auto facts = [&] { return WelcomeShortcutPracticeFacts::of(practice, src); };
    ASSERT_EQ(facts().shortcutText, "Caps Lock + K");

    EXPECT_EQ(practice.handle(Activity::AppShortcutTriggered{mailBinding}, facts()), WelcomeShortcutPracticeEffects{});
    EXPECT_FALSE(practice.isAwaitingSwitchResult) << "another app's shortcut";
    // Even with the id of the practice binding, a group's trigger is of another kind and does not
    // count.
    EXPECT_EQ(practice.handle(Activity::ShortcutGroupTriggered{safariBinding}, facts()), WelcomeShortcutPracticeEffects{});
    EXPECT_EQ(practice.handle(Activity::QuickLayoutPresented{}, facts()), WelcomeShortcutPracticeEffects{});

    // A trigger starts the wait and no more; the step changes when a successful completion
    // arrives.
    practice.handle(Activity::AppShortcutTriggered{safariBinding}, facts());
    EXPECT_TRUE(practice.isAwaitingSwitchResult);
    EXPECT_EQ(welcomeShortcutPracticeCard(practice, facts()).indicatorLabel, "Switching apps\u2026");
    auto effects = practice.handle(Activity::AppShortcutCompleted{safariBinding, Activity::AppShortcutOutcome::failed}, facts());
    // A failed attempt reports nothing to the host, yet the settings window comes back as after a
    // success.
    EXPECT_EQ(effects, (WelcomeShortcutPracticeEffects{.report = std::nullopt, .bringsSettingsBack = true}));
    EXPECT_EQ(practice.step, Step::pressShortcut);
    EXPECT_TRUE(practice.switchAttemptFailed);
    EXPECT_FALSE(practice.isAwaitingSwitchResult);

    practice.handle(Activity::AppShortcutTriggered{safariBinding}, facts());
    EXPECT_FALSE(practice.switchAttemptFailed) << "the next trigger clears the note";
    // The argument facts() is evaluated before handle runs, so the summary is spelled from the
    // state of the try step.
    effects = practice.handle(Activity::AppShortcutCompleted{safariBinding, Activity::AppShortcutOutcome::succeeded}, facts());
    const Summary summary{"bundle:org.example.safari", "Safari", "Caps Lock + K"};
    EXPECT_EQ(effects, (WelcomeShortcutPracticeEffects{.report = Report(summary), .bringsSettingsBack = true}));
    EXPECT_EQ(practice.step, Step::complete);
    EXPECT_EQ(practice.completedSummary, summary);
    EXPECT_EQ(welcomeShortcutPracticeCard(practice, facts()).text, "From any app, Caps Lock + K now brings Safari forward.");

    // Completion and triggers on another step are ignored: a key pressed while recording does not complete.
    auto recording = at(Step::recordKey);
    EXPECT_EQ(recording.handle(Activity::AppShortcutCompleted{safariBinding, Activity::AppShortcutOutcome::succeeded},
                               WelcomeShortcutPracticeFacts::of(recording, src)),
              WelcomeShortcutPracticeEffects{});
    EXPECT_EQ(recording.step, Step::recordKey);
}

// A page opened with an earlier summary starts complete with its app chosen and tells nothing.
TEST(WelcomeShortcutPracticeModelTest, AnEarlierSummaryStartsComplete) {
    const Summary earlier{"bundle:org.example.safari", "Safari", "Caps Lock + K"};
    // The chosen app is read back from the summary's app id, with no installed apps needed.
    const auto practice = WelcomeShortcutPracticeModel::starting(earlier);
    EXPECT_EQ(practice.step, Step::complete);
    EXPECT_EQ(practice.selectedAppID, "bundle:org.example.safari");
    EXPECT_EQ(WelcomeShortcutPracticeModel::starting(std::nullopt), WelcomeShortcutPracticeModel{});
    EXPECT_EQ(WelcomeShortcutPracticeModel::progressItems(),
              (std::vector<WelcomePracticeProgressItem>{{"app", "Pick an app"}, {"key", "Give it a key"}, {"try", "Try it"}}));
}

// A binding that collides with another shortcut, or that the desktop refused, sends the user back
// to recording, and the card says which.
TEST(WelcomeShortcutPracticeModelTest, AConflictOrARefusalKeepsRecording) {
    auto src = sources();
    const auto safari = app("Safari", "org.example.safari");
    // The starting point: Safari's binding works, so the results below come from the conflict and
    // the failure added to src.
    ASSERT_EQ(welcomeShortcutPracticeNextStep(safari, src), Step::pressShortcut);

    ShortcutConflict conflict;
    conflict.bindingIDs = {safariBinding};
    src.conflicts = {conflict};
    const auto failureOf = [](const Uuid& id) {
        return ShortcutRegistrationFailure{.owner = ShortcutRegistrationOwner::appBinding(id),
                                           .label = "Safari",
                                           .shortcutDisplayText = "Ctrl+Alt+Super+K",
                                           .reason = ShortcutRegistrationFailureReason::systemRejected};
    };
    // Conflict and failure are now both present, which lets the first notice show which one takes
    // precedence; after the conflicts are cleared, the failure alone still keeps the user at
    // recording, with another notice.
    src.registrationFailures = {failureOf(safariBinding)};
    EXPECT_EQ(welcomeShortcutPracticeNextStep(safari, src), Step::recordKey);
    EXPECT_EQ(welcomeShortcutPracticeCard(at(Step::recordKey), WelcomeShortcutPracticeFacts::of(at(Step::recordKey), src)).recordKeyNotice,
              "Key already used") << "a conflict wins";
    src.conflicts.clear();
    EXPECT_EQ(welcomeShortcutPracticeNextStep(safari, src), Step::recordKey);
    EXPECT_EQ(welcomeShortcutPracticeCard(at(Step::recordKey), WelcomeShortcutPracticeFacts::of(at(Step::recordKey), src)).recordKeyNotice,
              "Key unavailable");
    // Failures are matched by owner: one that belongs to Mail's binding does not hold back Safari.
    src.registrationFailures = {failureOf(mailBinding)};
    EXPECT_EQ(welcomeShortcutPracticeNextStep(safari, src), Step::pressShortcut) << "another binding's failure";

    // An app without a desktop-entry id cannot take a shortcut.
    auto notes = at(Step::recordKey, "name:Notes");
    // Notes has no identifier in sources(), so it is selected by name and gets no key; Safari on
    // the same step may record one.
    EXPECT_FALSE(WelcomeShortcutPracticeFacts::of(notes, src).canRecordKey);
    EXPECT_TRUE(WelcomeShortcutPracticeFacts::of(at(Step::recordKey), src).canRecordKey);
}

// The shortcut as the texts spell it, per Hyper key set-up and layer: the built-in key by its one
// display name, another tool's Hyper chord through the naming table.
TEST(WelcomeShortcutPracticeModelTest, TheShortcutTextPerHyperKey) {
    struct Case {
        bool builtIn;
        BuiltInHyperKeySource source;
        std::optional<HyperShortcutLayer> layer;  // none: no binding yet
        ShortcutNamingStyle naming;
        std::string text;
        std::string hyperKeyName;
    };
    // With the built-in key the parts are joined by " + " and the source names the key. With
    // another tool's Hyper the chord is written as Ctrl+Alt+Super with tight plus signs, and the
    // key's name is just Hyper. The second layer puts Left Shift before the letter, a missing
    // binding reads "key", and the symbols style has no separators. The stored "k" appears as K.
    const std::vector<Case> cases{
        {true, BuiltInHyperKeySource::capsLock, HyperShortcutLayer::base, ShortcutNamingStyle::desktopNames, "Caps Lock + K", "Caps Lock"},
        {true, BuiltInHyperKeySource::capsLock, HyperShortcutLayer::second, ShortcutNamingStyle::desktopNames,
         "Caps Lock + Left Shift + K", "Caps Lock"},
        {true, BuiltInHyperKeySource::rightCommand, HyperShortcutLayer::base, ShortcutNamingStyle::desktopNames,
         "Right Super + K", "Right Super"},
        {true, BuiltInHyperKeySource::rightCommand, std::nullopt, ShortcutNamingStyle::desktopNames, "Right Super + key",
         "Right Super"},
        {false, BuiltInHyperKeySource::capsLock, HyperShortcutLayer::base, ShortcutNamingStyle::desktopNames, "Ctrl+Alt+Super+K", "Hyper"},
        {false, BuiltInHyperKeySource::capsLock, HyperShortcutLayer::second, ShortcutNamingStyle::desktopNames,
         "Ctrl+Alt+Super+Left Shift+K", "Hyper"},
        {false, BuiltInHyperKeySource::capsLock, std::nullopt, ShortcutNamingStyle::desktopNames, "Ctrl+Alt+Super+key", "Hyper"},
        {false, BuiltInHyperKeySource::capsLock, HyperShortcutLayer::base, ShortcutNamingStyle::symbols, "\u2318\u2303\u2325K", "Hyper"},
    };
    for (const auto& testCase : cases) {
        AppSettings settings;
        settings.usesInternalHyperKey = testCase.builtIn;
        settings.builtInHyperKeySource = testCase.source;
        std::optional<AppBinding> bound;
        // Without a layer the binding stays empty, which is how the text is asked for before a key
        // has been recorded.
        if (testCase.layer) bound = binding(safariBinding, "org.example.safari", "k", 40, *testCase.layer);
        EXPECT_EQ(welcomeShortcutText(settings, bound, ShortcutNaming{testCase.naming}), testCase.text);
        EXPECT_EQ(welcomeHyperKeyName(settings), testCase.hyperKeyName);
    }
}

// Which binding names an installed app: by location only when the binding is named by it, else
// by desktop-entry id, else by name; the first in display order wins.
TEST(WelcomeShortcutPracticeModelTest, TheBindingOfAnInstalledApp) {
    auto byLocation = binding(safariBinding, "org.example.safari", "k", 40);
    // Identifier and location are both set on the binding and on the copy below, so the results
    // show that the location decides.
    byLocation.app.bundleURL = FileURL::fromPath("/opt/Safari.app", true);
    auto copy = app("Safari", "org.example.safari");
    // The detour through ".." names the same place, /opt/Safari.app, so the match must not depend
    // on the raw text of the path.
    copy.bundleURL = FileURL::fromPath("/opt/../opt/Safari.app", true);
    copy.usesBundleURLForIdentity = true;
    EXPECT_EQ(welcomeBindingFor(copy, {byLocation}), byLocation);
    EXPECT_EQ(welcomeBindingFor(copy, {binding(safariBinding, "org.example.safari", "k", 40)}), std::nullopt)
        << "an app named by its location does not take a binding named by its id";
    auto other = copy;
    other.bundleURL = FileURL::fromPath("/usr/Safari.app", true);
    EXPECT_EQ(welcomeBindingFor(other, {byLocation}), std::nullopt);

    const auto first = binding(safariBinding, "org.example.safari", "k", 40, HyperShortcutLayer::base, 0);
    const auto second = binding(mailBinding, "org.example.safari", "j", 38, HyperShortcutLayer::base, 1);
    // Both bindings fit the app; display order 0 wins over 1, so K is taken and J is not.
    EXPECT_EQ(welcomeBindingFor(app("Safari", "org.example.safari"), {first, second}), first);

    AppBinding byName;
    byName.id = mailBinding;
    byName.app.fallbackName = "Notes";
    byName.keyBinding.keyCode = 45;
    byName.keyBinding.key = "n";
    // The name counts when neither side has an identifier. Once the installed app has one, as in
    // the next check, an equal name no longer matches.
    EXPECT_EQ(welcomeBindingFor(app("Notes", std::nullopt), {byName}), byName);
    EXPECT_EQ(welcomeBindingFor(app("Notes", "org.example.notes"), {byName}), std::nullopt);
}

// The card of each step, with and without a chosen app.
TEST(WelcomeShortcutPracticeModelTest, TheCardOfEachStep) {
    const auto src = sources();
    // Takes the facts from the same practice that the card gets, so the two cannot disagree.
    const auto card = [&](const WelcomeShortcutPracticeModel& practice) {
        return welcomeShortcutPracticeCard(practice, WelcomeShortcutPracticeFacts::of(practice, src));
    };
    EXPECT_EQ(card(at(Step::chooseApp, std::nullopt)).title, "Pick an app");
    EXPECT_EQ(card(at(Step::chooseApp, std::nullopt)).text,
              "Pick an app you use often. You\u2019ll keep the shortcut you make here.");
    // Mail has no binding in sources(), so there is nothing to conflict or to be refused, and the
    // notice stays empty.
    EXPECT_EQ(card(at(Step::recordKey, "bundle:org.example.mail")).title, "Give Mail a key");
    EXPECT_EQ(card(at(Step::recordKey, "bundle:org.example.mail")).text, "Press the key you want to pair with Caps Lock.");
    EXPECT_EQ(card(at(Step::recordKey, "bundle:org.example.mail")).recordKeyNotice, "");
    // With no app chosen there is no name to put in, so the title uses the same words as the
    // progress step.
    EXPECT_EQ(card(at(Step::recordKey, std::nullopt)).title, "Give it a key");
    const auto tryIt = card(at(Step::pressShortcut));
    EXPECT_EQ(tryIt.title, "Try it");
    EXPECT_EQ(tryIt.text, "Press Caps Lock + K to bring Safari forward.");
    EXPECT_EQ(tryIt.indicatorLabel, "Press Caps Lock + K");
    EXPECT_EQ(tryIt.indicatorEmphasis, "Caps Lock + K");
    EXPECT_EQ(tryIt.indicatorSymbol, "waveform");
    // The app is not among the installed ones, so neither its name nor a binding is known and the
    // text does without both.
    EXPECT_EQ(card(at(Step::pressShortcut, "bundle:org.example.gone")).text,
              "Use the shortcut you just recorded to bring the app forward.");
    EXPECT_EQ(card(at(Step::complete, std::nullopt)).title, "It worked");
    EXPECT_EQ(card(at(Step::complete, std::nullopt)).text, "It works the same way from any app.");
}

}  // namespace
}  // namespace torvane::welcome_shortcut_practice_model_tests
