/*
 * Checks how the program sees and changes its own entry on a simulated desktop. The desktop
 * description names which running app is the program; the world resolves that name to a process,
 * and SimulatedCurrentApplication reads and changes the policy and the frontmost app through the
 * desktop. Without such a name the object still answers, with process 0 and a regular policy, but
 * its changes have no effect.
 */
#include "OS/Simulated/SimulatedCurrentApplication.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "Foundation/YamlCoder.hpp"
#include "OS/Simulated/DesktopBuilder.hpp"
#include "OS/Simulated/SimulatedWorld.hpp"

namespace torvane::os::simulated_current_application_tests {
namespace {

// The program starts as an accessory behind the editor, so both a policy change and an activation
// are visible. It is named here by its bundle identifier.
DesktopBuilder desktopWithTheProgram() {
    DesktopBuilder builder;
    builder.display(Rect(0, 0, 1440, 900))
        .app("Editor", "org.example.editor", 501)
        .window("Alpha", Rect(100, 100, 800, 600))
        .app("Torvane", "dev.brandvik.Torvane.debug", 180)
        .withApp([](AppDescription& app) { app.policy = ActivationPolicy::accessory; })
        .frontmost("Editor")
        .with([](DesktopDescription& description) { description.ownApplication = "dev.brandvik.Torvane.debug"; });
    return builder;
}

TEST(SimulatedCurrentApplicationTest, TheProgramSetsItsPolicyAndComesForward) {
    SimulatedWorld world(desktopWithTheProgram());
    SimulatedCurrentApplication application(world.desktop);
    EXPECT_EQ(application.processIdentifier(), 180);
    EXPECT_EQ(application.activationPolicy(), ActivationPolicy::accessory);

    EXPECT_TRUE(application.setActivationPolicy(ActivationPolicy::regular));
    // Setting the policy already in force succeeds again and is journaled again, which is why two
    // equal events are expected below.
    EXPECT_TRUE(application.setActivationPolicy(ActivationPolicy::regular));
    EXPECT_EQ(application.activationPolicy(), ActivationPolicy::regular);
    EXPECT_EQ(world.desktop.journal(DesktopEventKind::activationPolicyChanged),
              (std::vector<DesktopEvent>{{DesktopEventKind::activationPolicyChanged, 180, std::nullopt, "regular"},
                                         {DesktopEventKind::activationPolicyChanged, 180, std::nullopt, "regular"}}));

    application.activate();
    EXPECT_EQ(world.desktop.frontmostApp(), 180);
}

TEST(SimulatedCurrentApplicationTest, WithoutTheProgramOnTheDesktopNothingChanges) {
    SimulatedWorld world(DesktopBuilder().display(Rect(0, 0, 1440, 900)).app("Editor", "org.example.editor", 501));
    SimulatedCurrentApplication application(world.desktop);
    EXPECT_EQ(application.processIdentifier(), 0);
    EXPECT_EQ(application.activationPolicy(), ActivationPolicy::regular);
    // With no process to change, the setter reports failure and journals nothing, and the
    // activation below leaves the editor in front.
    EXPECT_FALSE(application.setActivationPolicy(ActivationPolicy::accessory));
    application.activate();
    EXPECT_EQ(world.desktop.frontmostApp(), 501);
    EXPECT_TRUE(world.desktop.journal(DesktopEventKind::activationPolicyChanged).empty());
}

TEST(SimulatedCurrentApplicationTest, TheDescriptionNamesTheProgramAndKeepsItThroughARoundTrip) {
    SimulatedWorld world(desktopWithTheProgram());
    const auto described = world.desktop.description();
    // The desktop describes its own app by process number as text, not by the bundle identifier it
    // was built from.
    EXPECT_EQ(described.ownApplication, "180");
    // The number has to survive JSON and YAML as text and still be resolved to a running app when
    // the second world is built.
    SimulatedWorld again(parseDesktopDescription(parseYaml(emitYaml(toJson(described)))));
    EXPECT_EQ(again.desktop.ownProcess(), 180);

    auto wrong = desktopWithTheProgram().description();
    wrong.ownApplication = "Nobody";
    try {
        // The name is checked while the world is being built, so the constructor itself must
        // throw; reaching the next line is a failure.
        SimulatedWorld refused(wrong);
        ADD_FAILURE() << "The desktop was built.";
    } catch (const DesktopDescriptionError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The desktop description is not valid: ownApplication names \"Nobody\", which is no running app.");
    }
}

TEST(SimulatedCurrentApplicationTest, TheDefaultDesktopRunsTheProgramAsATrayApp) {
    // The description is read from the source tree, so this test also fails when the shipped file
    // no longer parses or no longer names the program.
    const auto description =
        loadDesktopDescription(std::filesystem::path(TORVANE_SOURCE_DIR) / "resources/desktop/default-desktop.yaml");
    SimulatedWorld world(description);
    SimulatedCurrentApplication application(world.desktop);
    // The process found by app name and the one resolved as the program must be the same, or the
    // description points at another app.
    EXPECT_EQ(world.desktop.pidOfApp("Torvane"), application.processIdentifier());
    EXPECT_EQ(application.activationPolicy(), ActivationPolicy::accessory);
    // The program never takes the front at start.
    EXPECT_EQ(world.desktop.frontmostApp(), world.desktop.pidOfApp("Browser"));
}

}  // namespace
}  // namespace torvane::os::simulated_current_application_tests
