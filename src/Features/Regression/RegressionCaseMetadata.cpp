#include "Features/Regression/RegressionCaseMetadata.hpp"

#include "Foundation/YamlCoder.hpp"
#include "OS/KeyboardLayout.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {

RegressionCaseMetadata RegressionCaseMetadata::decode(const SettingsValue& value) {
    value.requireObject();
    RegressionCaseMetadata metadata;
    metadata.category = decodeRequired<RegressionCategory>(value, "category");
    metadata.fixtures = decodeRequired<std::vector<RegressionFixturePreparation>>(value, "fixtures");
    metadata.settings = decodeOr<RegressionSettingsOverrides>(value, "settings", RegressionSettingsOverrides::none());
    metadata.expectations = decodeRequired<RegressionExpectations>(value, "expect");
    return metadata;
}

RegressionCaseMetadata RegressionCaseMetadata::decodeFrontmatter(std::string_view yaml) {
    // Key names resolve through the key table alone: a case means the same keys on every layout.
    static const os::SelectedKeyboardLayoutProvider tableOnly(nullptr);
    // Scalars take the type their field asks for, as in a YAML settings file: a window id 007
    // stays "007", and a display 2 is the number 2.
    const SettingsDecodingContext context{tableOnly, true};
    const nlohmann::json document = parseYaml(yaml, YamlScalars::asWritten);
    return SettingsValue(document, context).decode<RegressionCaseMetadata>();
}

}  // namespace torvane
