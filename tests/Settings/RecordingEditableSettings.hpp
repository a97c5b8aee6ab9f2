/*
 * Lets a test watch an editor at work. Setters update an in-memory document and settings and then
 * append to a public call list, while saves and setting records only append to it. A test can so
 * check both the outcome and the order of calls; the getters leave no entry.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Settings/EditableSettings.hpp"

namespace torvane::testing {

// Settings held in memory that note each call an editor makes of them, in order: "settings",
// "document", "select <id>", "save" and "record <setting>=<value>" (string values only).
class RecordingEditableSettings : public EditableSettings {
public:
    // The document needs at least one profile, since front() is called on the list without a
    // check.
    explicit RecordingEditableSettings(SettingsDocument document)
        : document_(std::move(document)),
          activeProfileID_(document_.profiles.front().id),
          settings_(document_.profiles.front().settings, document_.global) {}

    const AppSettings& settings() const override { return settings_; }
    const SettingsDocument& document() const override { return document_; }
    const std::string& activeProfileID() const override { return activeProfileID_; }
    void setSettings(AppSettings settings) override {
        settings_ = std::move(settings);
        calls.emplace_back("settings");
    }
    void storeDocument(SettingsDocument document) override {
        // The active profile and its settings stay as they were until selectActiveProfile is
        // called.
        document_ = std::move(document);
        calls.emplace_back("document");
    }
    void selectActiveProfile(std::string_view profileID) override {
        const auto& profile = document_.resolvedProfile(profileID);
        // Taken from the resolved profile, not from the argument, so the log names the profile in
        // use.
        activeProfileID_ = profile.id;
        settings_ = AppSettings(profile.settings, document_.global);
        calls.push_back("select " + activeProfileID_);
    }
    void save() override { calls.emplace_back("save"); }
    void recordSettingChange(std::string_view setting, TelemetryValue value) override {
        const std::string* text = value.stringValue();
        calls.push_back("record " + std::string(setting) + "=" + (text ? *text : std::string("?")));
    }

    std::vector<std::string> calls;

private:
    // Declared first because the two members below are initialised from it.
    SettingsDocument document_;
    std::string activeProfileID_;
    AppSettings settings_;
};

}  // namespace torvane::testing
