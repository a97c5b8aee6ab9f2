/*
 * Runs the settings repository against real files in a temporary folder: loading each supported
 * syntax, converting the older flat shape, reporting errors, and replacing files on save. The
 * fixture supplies the folder and the keyboard layouts, and a test gets its repository by file
 * name. Most tests write a file or save a document, load it through the repository and compare
 * whole documents, then look at the folder to see which files exist. The three sample texts at the
 * top describe one and the same document and have to be changed together.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "Foundation/AtomicFile.hpp"
#include "Foundation/CodecError.hpp"
#include "Foundation/JsonCodec.hpp"
#include "Settings/SettingsDocumentCoder.hpp"
#include "Settings/SettingsDocumentRepository.hpp"
#include "Settings/SettingsTestSupport.hpp"

namespace torvane::settings_document_repository_tests {
namespace {

namespace fs = std::filesystem;

// The temporary stream is closed at the end of its statement, so the text is in the file before
// the caller loads it. Binary mode keeps line ends and odd bytes as given.
void write(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Some entries are left out on purpose for the checks on defaults, such as the group's action when
// no apps are open, and "Huge" is a gap size the reader does not know.
const char* const jsonDocument = R"({
  "schemaVersion": 2,
  "global": {"hasCompletedOnboarding": true, "showsDockIcon": false},
  "profiles": [{
    "id": "default", "name": "Home", "icon": "leaf",
    "settings": {
      "bindings": [{"id": "11111111-1111-4111-8111-111111111111", "app": {"bundleIdentifier": "org.gnome.Terminal",
        "fallbackName": "Terminal"}, "keyBinding": {"key": "1", "keyCode": 18}, "isPinned": true, "displayOrder": 1}],
      "shortcutGroups": [{"id": "55555555-5555-4555-8555-555555555555", "name": "Web", "keyBinding": "w",
        "members": [{"fallbackName": "Firefox"}], "displayOrder": 0}],
      "destinationBindings": [{"id": "33333333-3333-4333-8333-333333333333", "folder": {"bookmarkData": "AAEC",
        "lastKnownURL": "file:///home/me/Projects/"}}],
      "quickLayoutHoldDuration": 0.8,
      "windowLayoutGap": "Huge",
      "tidyUp": {"outerScreenGaps": true}
    }
  }]
})";

// Uses what JSON5 allows beyond JSON: comments, bare keys, single quotes, trailing commas, a
// number without a leading zero, and 0x12 for the key code, which is 18 as in the JSON text.
const char* const json5Document = R"(// edited by hand
{
  schemaVersion: 2,
  global: {hasCompletedOnboarding: true, showsDockIcon: false,},
  profiles: [{
    id: 'default', name: 'Home', icon: 'leaf',
    settings: {
      /* the terminal */
      bindings: [{id: '11111111-1111-4111-8111-111111111111', app: {bundleIdentifier: 'org.gnome.Terminal',
        fallbackName: 'Terminal'}, keyBinding: {key: '1', keyCode: 0x12}, isPinned: true, displayOrder: 1,},],
      shortcutGroups: [{id: '55555555-5555-4555-8555-555555555555', name: 'Web', keyBinding: 'w',
        members: [{fallbackName: 'Firefox'}], displayOrder: 0}],
      destinationBindings: [{id: '33333333-3333-4333-8333-333333333333', folder: {bookmarkData: 'AAEC',
        lastKnownURL: 'file:///home/me/Projects/'}}],
      quickLayoutHoldDuration: .8,
      windowLayoutGap: 'Huge',
      tidyUp: {outerScreenGaps: true},
    },
  }],
}
)";

// Mixes block and flow style, and leaves the key 1 unquoted although it has to load as the text
// "1".
const char* const yamlDocument = R"(# edited by hand
schemaVersion: 2
global:
  hasCompletedOnboarding: true
  showsDockIcon: false
profiles:
  - id: default
    name: Home
    icon: leaf
    settings:
      bindings:
        - id: 11111111-1111-4111-8111-111111111111
          app: {bundleIdentifier: org.gnome.Terminal, fallbackName: Terminal}
          keyBinding: {key: 1, keyCode: 18}
          isPinned: true
          displayOrder: 1
      shortcutGroups:
        - id: 55555555-5555-4555-8555-555555555555
          name: Web
          keyBinding: w
          members: [{fallbackName: Firefox}]
          displayOrder: 0
      destinationBindings:
        - id: 33333333-3333-4333-8333-333333333333
          folder:
            bookmarkData: AAEC
            lastKnownURL: file:///home/me/Projects/
      quickLayoutHoldDuration: 0.8
      windowLayoutGap: Huge
      tidyUp: {outerScreenGaps: true}
)";

class SettingsDocumentRepositoryTests : public ::testing::Test {
protected:
    // Only the file name differs between syntaxes, so its extension is what selects the reader and
    // writer.
    SettingsDocumentRepository repository(const std::string& name) const { return {SettingsFile::at(folder.path() / name), layouts}; }

    testing::TemporaryDirectory folder;
    os::SelectedKeyboardLayoutProvider layouts{testing::usLayout()};
};

TEST_F(SettingsDocumentRepositoryTests, ReadsTheSameDocumentFromEverySyntax) {
    const std::pair<std::string, const char*> files[] = {
        {"settings.json", jsonDocument}, {"settings.json5", json5Document}, {"settings.yaml", yamlDocument}, {"settings.yml", yamlDocument}};
    std::vector<SettingsDocument> documents;
    for (const auto& [name, text] : files) {
        write(folder.path() / name, text);
        documents.push_back(repository(name).load());
    }
    const SettingsDocument& document = documents.front();
    // Once the others equal the first, the field checks below hold for every syntax.
    for (const SettingsDocument& other : documents) EXPECT_EQ(other, document);

    // The third flag is not in the files; true is its default.
    EXPECT_EQ(document.global, (AppGlobalSettings{true, false, true}));
    const SettingsProfile& home = document.profiles.at(0);
    EXPECT_EQ(home.icon, SettingsProfileIcon::leaf);
    EXPECT_EQ(home.settings.bindings.at(0).keyBinding, (KeyBinding{18, "1"}));
    // The files give no action for this group, so it falls back to opening its member, Firefox.
    EXPECT_EQ(home.settings.shortcutGroups.at(0).whenNoAppsAreOpen,
              AppShortcutGroupEmptyAction::open(AppIdentity{std::nullopt, std::nullopt, "Firefox"}));
    EXPECT_EQ(home.settings.destinationBindings.at(0).folder.bookmarkData, (std::vector<std::uint8_t>{0, 1, 2}));
    EXPECT_EQ(home.settings.quickLayoutHoldDuration, 0.8);
    // An unknown gap name falls back to the standard gap instead of failing the load.
    EXPECT_EQ(home.settings.windowLayoutGap, WindowLayoutGap::standard);
    // Only outerScreenGaps is written in the files. A partly filled object keeps defaults for the
    // rest, here commonLayouts.
    EXPECT_TRUE(home.settings.tidyUp.outerScreenGaps && home.settings.tidyUp.commonLayouts);
    EXPECT_EQ(home.settings.usesPreciseWindowFocus, AppSettings::defaults().usesPreciseWindowFocus);
}

TEST_F(SettingsDocumentRepositoryTests, WritesAndReadsBackEqualDocuments) {
    SettingsDocument full;
    // The last flag differs from its default, so a writer that dropped it would break the
    // comparison.
    full.global = AppGlobalSettings{true, false, false};
    full.profiles = {SettingsDocument::defaults().profiles[0], SettingsProfile{"work", "Work ✈", SettingsProfileIcon::sky,
                                                                               testing::profileUsingEveryRecord()}};
    for (const std::string name : {"settings.json", "settings.json5", "settings.yaml", "settings.yml"}) {
        // Pointers avoid copying the documents. The full one comes second and overwrites the
        // defaults in the same file, so it is what the text checks after the loop find.
        for (const SettingsDocument* document : std::initializer_list<const SettingsDocument*>{&SettingsDocument::defaults(), &full}) {
            // The nested folders do not exist at first, so save has to create them.
            const auto repo = repository("nested/folder/" + name);
            repo.save(*document);
            EXPECT_EQ(repo.load(), *document) << name;
            EXPECT_FALSE(fs::exists(folder.path() / ("nested/folder/" + name + ".tmp")));
        }
    }
    const std::string json = readFile(folder.path() / "nested/folder/settings.json5");
    EXPECT_NO_THROW(parseJson(json));  // JSON5 files are written back as plain JSON
    // The JSON text begins with "global" while the YAML text begins with the schema version: the
    // two writers order their keys differently, and both orders are pinned here.
    EXPECT_TRUE(json.starts_with("{\n  \"global\": {\n    \"hasCompletedOnboarding\": true,")) << json;
    const std::string yaml = readFile(folder.path() / "nested/folder/settings.yml");
    EXPECT_TRUE(yaml.starts_with("schemaVersion: 2\nglobal:\n  hasCompletedOnboarding: true\n")) << yaml;
}

TEST_F(SettingsDocumentRepositoryTests, ConvertsTheLegacyShapeAndWritesTheDocumentShape) {
    // The older shape keeps settings and global flags side by side at the top level, without
    // profiles.
    const std::string legacy = R"({"hasCompletedOnboarding": true, "showsDockIcon": false, "usesVimNavigationKeys": true,
        "isHyperHistoryNavigationEnabled": false})";
    write(folder.path() / "settings.json", legacy);
    const auto repo = repository("settings.json");
    const SettingsDocument document = repo.load();
    EXPECT_EQ(readFile(folder.path() / "settings.json"), legacy);  // loading never writes
    EXPECT_EQ(document.global, (AppGlobalSettings{true, false, true}));
    // Stops the test before the list is indexed below if no profile came out.
    ASSERT_EQ(document.profiles.size(), 1u);
    EXPECT_EQ(document.profiles[0].id, "default");
    EXPECT_EQ(document.profiles[0].name, "Default");
    EXPECT_TRUE(document.profiles[0].settings.usesVimNavigationKeys);
    // The old on/off switch became a mode, and false maps to off.
    EXPECT_EQ(document.profiles[0].settings.hyperHistoryNavigationMode, HyperHistoryNavigationMode::off);

    repo.save(document);
    const auto written = parseJson(readFile(folder.path() / "settings.json"));
    EXPECT_EQ(written["schemaVersion"], 2);
    EXPECT_EQ(written["global"]["showsDockIcon"], false);
    EXPECT_EQ(written["profiles"][0]["settings"]["usesVimNavigationKeys"], true);
    // The setting must have moved into the profile, not been copied there with the old top-level
    // key left behind.
    EXPECT_FALSE(written.contains("usesVimNavigationKeys"));
    EXPECT_EQ(repo.load(), document);
}

TEST_F(SettingsDocumentRepositoryTests, ReportsTheErrorOfTheShapeTheFileHas) {
    struct Case {
        std::string text;
        std::string what;
    };
    // A "global" or "profiles" key is enough to make a file count as the document shape, even
    // beside an older key such as showsDockIcon, and then the missing or null profiles are the
    // error. Without them the older shape is read, so the path of a bad value has no profile in
    // front. Columns count from 1: in {"a": } the closing brace is the seventh character.
    const Case cases[] = {
        {R"({"schemaVersion": 2, "global": {}})", "The required key \"profiles\" is missing."},
        {R"({"showsDockIcon": true, "global": {}})", "The required key \"profiles\" is missing."},
        {R"({"profiles": null})", "Expected a list but found null. (at \"profiles\")"},
        {R"({"usesInternalHyperKey": "yes"})", "Expected a Boolean but found a text. (at \"usesInternalHyperKey\")"},
        {"[1, 2]", "The settings file must hold an object at its top level."},
        {"", "Unexpected end of input at line 1, column 1."},
        {"{\"a\": }", "Unexpected character '}' at line 1, column 7."},
    };
    for (const Case& c : cases) {
        write(folder.path() / "settings.json", c.text);
        try {
            (void)repository("settings.json").load();
            ADD_FAILURE() << "loaded " << c.text;
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), c.what) << c.text;
        }
    }
}

TEST_F(SettingsDocumentRepositoryTests, YamlReplacesEachBrokenSequenceOnce) {
    // A cut-off character yields one replacement however many of its bytes are there: E2 82 gives
    // one, and the y after it survives. Bytes that cannot start or continue a character are
    // replaced singly, so ED A0 80 gives three, as A0 may not follow ED in UTF-8.
    const std::pair<std::string, std::string> cases[] = {
        {"x\xE2\x82y", "x\uFFFDy"},                  // a character cut off after two of its three bytes
        {"x\xF0\x9F\x98", "x\uFFFD"},                 // cut off at the end of the text
        {"\xFF\xFEx", "\uFFFD\uFFFDx"},                // bytes that begin nothing
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},        // an encoded surrogate
        {"\xC3\xA9\xC3", "\u00E9\uFFFD"},
    };
    for (const auto& [bytes, name] : cases) {
        const std::string yaml = "profiles:\n  - id: a\n    name: \"" + bytes + "\"\n    settings: {}\n";
        // Calls the decoder directly, as no file is needed to test the handling of bytes.
        EXPECT_EQ(decodeSettingsDocument(yaml, SettingsFileFormat::yaml, layouts).profiles.at(0).name, name) << name;
    }
}

TEST_F(SettingsDocumentRepositoryTests, AMissingFileGivesTheDefaults) {
    EXPECT_EQ(repository("settings.yaml").load(), SettingsDocument::defaults());
    // Loading must not create the file it did not find.
    EXPECT_FALSE(fs::exists(folder.path() / "settings.yaml"));
}

// A folder standing where the settings file belongs is the user's: saving must fail and leave it,
// not remove it to make room.
TEST_F(SettingsDocumentRepositoryTests, NeverRemovesAFolderAtTheFilesPath) {
    fs::create_directory(folder.path() / "settings.json");
    const auto repo = repository("settings.json");
    EXPECT_THROW((void)repo.load(), FileReadError);
    EXPECT_THROW(repo.save(SettingsDocument::defaults()), FileWriteError);
    EXPECT_TRUE(fs::is_directory(folder.path() / "settings.json"));
    // A failed save also has to clear away its temporary file.
    EXPECT_FALSE(fs::exists(folder.path() / "settings.json.tmp"));
}

TEST_F(SettingsDocumentRepositoryTests, ReplacesTheFileInOneStep) {
    write(folder.path() / "settings.yaml", "schemaVersion: 1\nprofiles: []\n");
    // A stale temporary file must neither stop the next save nor end up in its result.
    write(folder.path() / "settings.yaml.tmp", "left over from an interrupted save");
    const auto repo = repository("settings.yaml");
    SettingsDocument document = SettingsDocument::defaults();
    document.global.showsDockIcon = false;
    repo.save(document);
    EXPECT_EQ(repo.load(), document);
    // The temporary name must be gone after a successful save, including the leftover that was
    // there before.
    EXPECT_FALSE(fs::exists(folder.path() / "settings.yaml.tmp"));
}

}  // namespace
}  // namespace torvane::settings_document_repository_tests
