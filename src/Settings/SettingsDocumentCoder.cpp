#include "Settings/SettingsDocumentCoder.hpp"

#include "Foundation/Json5Reader.hpp"
#include "Foundation/JsonCodec.hpp"
#include "Foundation/Utf8.hpp"
#include "Foundation/YamlCoder.hpp"
#include "Settings/SettingsDecoding.hpp"

namespace torvane {
namespace {

// The bytes at `pos` that begin a well-formed sequence but break off before its end (the
// "maximal subpart"), or 1 when the byte at `pos` cannot begin one. Each such run becomes one
// U+FFFD, as text decoders elsewhere do, so a cut-off character is one replacement, not several.
std::size_t illFormedLength(std::string_view bytes, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 1;
    }
    if (pos + 1 >= bytes.size() || byte(pos + 1) < low || byte(pos + 1) > high) return 1;
    std::size_t count = 2;
    while (count < length && pos + count < bytes.size() && (byte(pos + count) & 0xC0) == 0x80) ++count;
    return count;
}

// `badOffset` is where the first ill-formed sequence begins.
std::string replacingIllFormedUtf8(std::string_view bytes, std::size_t badOffset) {
    std::string text(bytes.substr(0, badOffset));
    for (std::size_t i = badOffset; i < bytes.size();) {
        const char32_t value = utf8::decode(bytes, i);
        if (value == utf8::invalid) {
            utf8::append(text, U'\uFFFD');
            i += illFormedLength(bytes, i);
        } else {
            utf8::append(text, value);
        }
    }
    return text;
}

SettingsDecodingContext contextFor(SettingsFileFormat format, const os::KeyboardLayoutProvider& keyboardLayouts) {
    return SettingsDecodingContext{.keyboardLayouts = keyboardLayouts, .scalarsAreText = isYaml(format)};
}

}  // namespace

nlohmann::json parseSettingsText(std::string_view bytes, SettingsFileFormat format) {
    switch (format) {
        case SettingsFileFormat::json: return parseJson(bytes);
        case SettingsFileFormat::json5: return parseJson5(bytes);
        case SettingsFileFormat::yaml:
        case SettingsFileFormat::yml: {
            // Read in place unless a character has to be replaced.
            std::size_t badOffset = 0;
            if (utf8::isValid(bytes, badOffset)) return parseYaml(bytes, YamlScalars::asWritten);
            return parseYaml(replacingIllFormedUtf8(bytes, badOffset), YamlScalars::asWritten);
        }
    }
    return parseJson(bytes);
}

SettingsDocument decodeSettingsDocumentTree(const nlohmann::json& tree, SettingsFileFormat format,
                                        const os::KeyboardLayoutProvider& keyboardLayouts) {
    const SettingsDecodingContext context = contextFor(format, keyboardLayouts);
    return SettingsValue(tree, context).decode<SettingsDocument>();
}

SettingsFileShape decodeSettingsFileShapeTree(const nlohmann::json& tree) {
    if (!tree.is_object()) {
        throw SettingsDecodingError(SettingsDecodingError::Kind::typeMismatch, "",
                                    "The settings file must hold an object at its top level.");
    }
    return SettingsFileShape{.isDocument = tree.contains("schemaVersion") || tree.contains("global") || tree.contains("profiles")};
}

AppSettings decodeLegacySettingsTree(const nlohmann::json& tree, SettingsFileFormat format,
                                 const os::KeyboardLayoutProvider& keyboardLayouts) {
    const SettingsDecodingContext context = contextFor(format, keyboardLayouts);
    return SettingsValue(tree, context).decode<AppSettings>();
}

SettingsDocument decodeSettingsDocument(std::string_view bytes, SettingsFileFormat format,
                                        const os::KeyboardLayoutProvider& keyboardLayouts) {
    return decodeSettingsDocumentTree(parseSettingsText(bytes, format), format, keyboardLayouts);
}

SettingsFileShape decodeSettingsFileShape(std::string_view bytes, SettingsFileFormat format) {
    return decodeSettingsFileShapeTree(parseSettingsText(bytes, format));
}

AppSettings decodeLegacySettings(std::string_view bytes, SettingsFileFormat format,
                                 const os::KeyboardLayoutProvider& keyboardLayouts) {
    return decodeLegacySettingsTree(parseSettingsText(bytes, format), format, keyboardLayouts);
}

std::string encodeSettingsDocument(const SettingsDocument& document, SettingsFileFormat format) {
    if (isYaml(format)) return emitYaml(document.encoded());
    // The tree is handed over whole, so that sorting its keys moves its members instead of
    // copying them; a large document is written in about the time it takes to read.
    std::string text = encodeJson(document.encoded(), JsonStyle::prettySortedKeys);
    text += '\n';
    return text;
}

}  // namespace torvane
