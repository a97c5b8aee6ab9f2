#include <yaml.h>

#include <limits>
#include <string>

#include <fmt/format.h>

#include "Foundation/Base64.hpp"
#include "Foundation/CodecError.hpp"
#include "Foundation/YamlCoder.hpp"
#include "Foundation/YamlScalars.hpp"

namespace torvane {
namespace {

int appendOutput(void* data, unsigned char* buffer, std::size_t size) {
    static_cast<std::string*>(data)->append(reinterpret_cast<const char*>(buffer), size);
    return 1;
}

yaml_char_t* bytes(const std::string& text) {
    // libyaml takes non-const pointers but copies what it is given.
    return reinterpret_cast<yaml_char_t*>(const_cast<char*>(text.data()));
}

class Emitter {
public:
    Emitter() {
        yaml_emitter_initialize(&emitter_);
        yaml_emitter_set_output(&emitter_, appendOutput, &output_);
        yaml_emitter_set_encoding(&emitter_, YAML_UTF8_ENCODING);
        // Non-ASCII characters are written as escapes, so the file reads the same whatever
        // encoding an editor or a terminal assumes.
        yaml_emitter_set_unicode(&emitter_, 0);
        yaml_emitter_set_indent(&emitter_, 2);
        // Never fold long lines: a long string stays on one line, which keeps diffs readable.
        yaml_emitter_set_width(&emitter_, -1);
        yaml_emitter_set_break(&emitter_, YAML_LN_BREAK);
    }
    ~Emitter() { yaml_emitter_delete(&emitter_); }
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    template <class Json>
    std::string write(const Json& value) {
        yaml_event_t event;
        yaml_stream_start_event_initialize(&event, YAML_UTF8_ENCODING);
        emit(event);
        yaml_document_start_event_initialize(&event, nullptr, nullptr, nullptr, 1);
        emit(event);
        node(value, 0);
        yaml_document_end_event_initialize(&event, 1);
        emit(event);
        yaml_stream_end_event_initialize(&event);
        emit(event);
        return std::move(output_);
    }

private:
    // yaml_emitter_emit takes ownership of the event, whether it succeeds or not.
    void emit(yaml_event_t& event) {
        if (!yaml_emitter_emit(&emitter_, &event)) {
            throw CodecError(fmt::format("Cannot write YAML: {}", emitter_.problem ? emitter_.problem : "unknown error"));
        }
    }

    // `tag` names the type explicitly; without one the text is read by its form.
    void scalar(const std::string& text, yaml_scalar_style_t style, const char* tag = nullptr) {
        yaml_event_t event;
        const int implicit = tag == nullptr ? 1 : 0;
        auto* tagBytes = reinterpret_cast<yaml_char_t*>(const_cast<char*>(tag));
        if (!yaml_scalar_event_initialize(&event, nullptr, tagBytes, bytes(text), static_cast<int>(text.size()), implicit,
                                          implicit, style)) {
            throw CodecError("A string holds invalid UTF-8 and cannot be written as YAML");
        }
        emit(event);
    }

    void string(const std::string& text) {
        yaml_scalar_style_t style = YAML_ANY_SCALAR_STYLE;
        if (yaml::needsQuotes(text)) {
            style = YAML_SINGLE_QUOTED_SCALAR_STYLE;
        } else if (text.find('\n') != std::string::npos) {
            // libyaml falls back to a quoted style where a literal block cannot hold the text.
            style = YAML_LITERAL_SCALAR_STYLE;
        }
        scalar(text, style);
    }

    template <class Json>
    void node(const Json& value, std::size_t depth) {
        if (depth >= kMaxNestingDepth && value.is_structured()) {
            throw CodecError(fmt::format("Values are nested more than {} levels deep", kMaxNestingDepth));
        }
        yaml_event_t event;
        switch (value.type()) {
        case nlohmann::json::value_t::object:
            yaml_mapping_start_event_initialize(&event, nullptr, nullptr, 1, YAML_BLOCK_MAPPING_STYLE);
            emit(event);
            for (const auto& [key, member] : value.items()) {
                string(key);
                node(member, depth + 1);
            }
            yaml_mapping_end_event_initialize(&event);
            emit(event);
            break;
        case nlohmann::json::value_t::array:
            yaml_sequence_start_event_initialize(&event, nullptr, nullptr, 1, YAML_BLOCK_SEQUENCE_STYLE);
            emit(event);
            for (const auto& element : value) {
                node(element, depth + 1);
            }
            yaml_sequence_end_event_initialize(&event);
            emit(event);
            break;
        case nlohmann::json::value_t::string:
            string(value.template get_ref<const std::string&>());
            break;
        case nlohmann::json::value_t::number_float:
            scalar(floatText(value.template get<double>()), YAML_PLAIN_SCALAR_STYLE);
            break;
        case nlohmann::json::value_t::binary:
            scalar(base64Encoded(value.get_binary()), YAML_ANY_SCALAR_STYLE, "tag:yaml.org,2002:binary");
            break;
        case nlohmann::json::value_t::discarded:
        case nlohmann::json::value_t::null:
            scalar("null", YAML_PLAIN_SCALAR_STYLE);
            break;
        default:
            // Booleans and integers: their JSON text is also their YAML text.
            scalar(value.dump(), YAML_PLAIN_SCALAR_STYLE);
            break;
        }
    }

    static std::string floatText(double number) {
        if (number != number) {
            return ".nan";
        }
        if (number == std::numeric_limits<double>::infinity()) {
            return ".inf";
        }
        if (number == -std::numeric_limits<double>::infinity()) {
            return "-.inf";
        }
        // The shortest text that reads back to the same double, with a point or an exponent so
        // that it reads back as a float.
        return nlohmann::json(number).dump();
    }

    yaml_emitter_t emitter_{};
    std::string output_;
};

}  // namespace

std::string emitYaml(const nlohmann::json& value) {
    return Emitter().write(value);
}

std::string emitYaml(const nlohmann::ordered_json& value) {
    return Emitter().write(value);
}

}  // namespace torvane
