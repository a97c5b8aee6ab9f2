#pragma once

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Foundation/Uuid.hpp"
#include "OS/KeyboardLayout.hpp"
#include "OS/UsKeyboardLayout.hpp"
#include "Settings/AppSettings.hpp"
#include "Settings/ProfileSettings.hpp"
#include "Settings/SettingsDecoding.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::testing {

inline std::shared_ptr<const os::KeyboardLayout> usLayout() { return std::make_shared<os::UsKeyboardLayout>(); }

// The US layout with some keys typing something else.
inline std::shared_ptr<const os::KeyboardLayout> layoutWith(std::map<std::uint16_t, std::string> changes) {
    std::map<std::uint16_t, std::string> texts;
    const os::UsKeyboardLayout us;
    for (std::uint16_t code = 0; code < 128; ++code) {
        if (auto text = us.textForKeyCode(code)) texts[code] = *text;
    }
    for (auto& [code, text] : changes) texts[code] = text;
    return std::make_shared<os::TableKeyboardLayout>(std::move(texts));
}

// Reads a value of type T from JSON text (or YAML scalars rules when asked).
template <class T>
T decodeJsonText(std::string_view json, const os::KeyboardLayoutProvider& layouts, bool yamlScalars = false) {
    const nlohmann::json tree = nlohmann::json::parse(json);
    const SettingsDecodingContext context{.keyboardLayouts = layouts, .scalarsAreText = yamlScalars};
    return SettingsValue(tree, context).decode<T>();
}

template <class T>
T decodeJsonText(std::string_view json) {
    const os::SelectedKeyboardLayoutProvider layouts(usLayout());
    return decodeJsonText<T>(json, layouts);
}

// The error that reading the JSON text as T raises; fails the test when there is none.
template <class T>
SettingsDecodingError decodingErrorOf(std::string_view json) {
    try {
        (void)decodeJsonText<T>(json);
    } catch (const SettingsDecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "no error reading " << json;
    return SettingsDecodingError(SettingsDecodingError::Kind::dataCorrupted, "", "");
}

inline Uuid uuid(std::string_view text) { return Uuid::parse(text).value(); }

// The id 00000000-0000-0000-0000-0000000000NN for a small `number`: easy to tell apart in a failure.
inline Uuid numbered(int number) {
    Uuid::Bytes bytes{};
    bytes[15] = static_cast<std::uint8_t>(number);
    return Uuid(bytes);
}

// The app "com.example.<name>" named `name`, with no location.
inline AppIdentity exampleApp(const std::string& name) { return AppIdentity{"com.example." + name, std::nullopt, name}; }

// A profile in which every kind of record and every option differs from its default.
ProfileSettings profileUsingEveryRecord();

}  // namespace torvane::testing
