#include <yaml.h>

#include <cctype>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "Foundation/CodecError.hpp"
#include "Foundation/Utf8.hpp"
#include "Foundation/YamlCoder.hpp"
#include "Foundation/YamlScalars.hpp"

namespace torvane {
namespace {

// Everything aliases may add to the document, counted as one per value plus one per byte of
// text. Far above any real settings or case file; far below what exhausts memory.
constexpr std::size_t kAliasBudget = 1'000'000;

constexpr std::string_view kCoreTagPrefix = "tag:yaml.org,2002:";

std::string shownTag(std::string_view tag) {
    if (tag.starts_with(kCoreTagPrefix)) {
        return "!!" + std::string(tag.substr(kCoreTagPrefix.size()));
    }
    return std::string(tag);
}

std::string capitalized(std::string text) {
    if (!text.empty()) {
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
    return text;
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {
        yaml_parser_initialize(&parser_);
        yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(text.data()), text.size());
        yaml_parser_set_encoding(&parser_, YAML_UTF8_ENCODING);
    }
    ~Parser() {
        clearEvent();
        yaml_parser_delete(&parser_);
    }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // Throws CodecError. The event stays valid until the next call.
    const yaml_event_t& next() {
        clearEvent();
        if (!yaml_parser_parse(&parser_, &event_)) {
            fail();
        }
        hasEvent_ = true;
        return event_;
    }

private:
    void clearEvent() {
        if (hasEvent_) {
            yaml_event_delete(&event_);
            hasEvent_ = false;
        }
    }

    [[noreturn]] void fail() const {
        if (parser_.error == YAML_MEMORY_ERROR) {
            throw CodecError("Out of memory while reading YAML");
        }
        const std::string problem = parser_.problem ? parser_.problem : "invalid YAML";
        if (parser_.error == YAML_READER_ERROR) {
            const auto position = utf8::positionAt(text_, parser_.problem_offset);
            const bool badEncoding = problem.find("UTF-8") != std::string::npos || problem.find("Unicode") != std::string::npos;
            throw CodecError(badEncoding ? "Invalid UTF-8" : capitalized(problem), position.line, position.column);
        }
        std::string reason = capitalized(problem);
        if (parser_.context) {
            reason += " ";
            reason += parser_.context;
        }
        throw CodecError(reason, parser_.problem_mark.line + 1, parser_.problem_mark.column + 1);
    }

    std::string_view text_;
    yaml_parser_t parser_{};
    yaml_event_t event_{};
    bool hasEvent_ = false;
};

[[noreturn]] void failAt(const yaml_mark_t& mark, const std::string& reason) {
    throw CodecError(reason, mark.line + 1, mark.column + 1);
}

template <class Json>
class DocumentBuilder {
public:
    DocumentBuilder(std::string_view text, YamlScalars scalars) : parser_(text), scalars_(scalars) {}

    Json build() {
        while (true) {
            const yaml_event_t& event = parser_.next();
            switch (event.type) {
            case YAML_STREAM_END_EVENT:
                return std::move(root_);
            case YAML_DOCUMENT_START_EVENT:
                // Whatever follows the first document would be lost when the value is written
                // back, so a second one is refused rather than ignored. An empty one (a lone
                // "---" at the end, say) holds nothing to lose.
                if (seenDocument_) {
                    const yaml_mark_t start = event.start_mark;
                    if (!skipEmptyDocument()) failAt(start, "Unexpected second YAML document");
                }
                seenDocument_ = true;
                break;
            case YAML_ALIAS_EVENT:
                alias(event);
                break;
            case YAML_SCALAR_EVENT:
                scalar(event);
                break;
            case YAML_SEQUENCE_START_EVENT:
            case YAML_MAPPING_START_EVENT:
                start(event);
                break;
            case YAML_SEQUENCE_END_EVENT:
            case YAML_MAPPING_END_EVENT:
                end();
                break;
            default:
                break;
            }
        }
    }

private:
    // Reads an empty document to its end; false (with the document unread) when it holds more.
    bool skipEmptyDocument() {
        const yaml_event_t& event = parser_.next();
        const auto& data = event.data.scalar;
        if (event.type != YAML_SCALAR_EVENT || data.length != 0 || data.tag != nullptr || data.anchor != nullptr ||
            data.style != YAML_PLAIN_SCALAR_STYLE) {
            return false;
        }
        return parser_.next().type == YAML_DOCUMENT_END_EVENT;
    }

    struct Frame {
        Json value;
        std::optional<std::string> anchor;
        // In a mapping, where the value of the key just read goes; null while a key is awaited.
        // The member is made when its key is read (to find a repeated key there and then), and
        // stays put while the value is read: only the value's own frames change meanwhile.
        Json* pendingValue = nullptr;
        std::size_t weight = 1;
    };

    struct Anchored {
        Json value;
        std::optional<std::string> text;  // a scalar's own text, should it be used as a key
        std::size_t weight = 1;
    };

    static std::optional<std::string> anchorOf(const yaml_char_t* anchor) {
        if (anchor == nullptr) {
            return std::nullopt;
        }
        return std::string(reinterpret_cast<const char*>(anchor));
    }

    bool expectsKey() const { return !stack_.empty() && stack_.back().value.is_object() && !stack_.back().pendingValue; }

    // Adds a value where the text has it: the root, the next element or a mapping's pending value.
    // Never a key (see `addKey`).
    void add(Json value, std::size_t weight) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return;
        }
        Frame& top = stack_.back();
        top.weight += weight;
        if (top.value.is_array()) {
            top.value.push_back(std::move(value));
        } else {
            *top.pendingValue = std::move(value);
            top.pendingValue = nullptr;
        }
    }

    // Takes a scalar's text as the next key of the mapping being read; only a scalar can be one.
    void addKey(std::string&& keyText, std::size_t weight, const yaml_mark_t& mark) {
        Frame& top = stack_.back();
        top.weight += weight;
        auto [member, isNew] = top.value.emplace(std::move(keyText), nullptr);
        if (!isNew) {
            failAt(mark, fmt::format("Duplicate key '{}'", utf8::shortened(member.key())));
        }
        top.pendingValue = &member.value();
    }

    void start(const yaml_event_t& event) {
        const bool isMapping = event.type == YAML_MAPPING_START_EVENT;
        if (expectsKey()) {
            failAt(event.start_mark, "Mapping keys must be scalars");
        }
        if (stack_.size() >= kMaxNestingDepth) {
            failAt(event.start_mark, fmt::format("Values are nested more than {} levels deep", kMaxNestingDepth));
        }
        const yaml_char_t* tag = isMapping ? event.data.mapping_start.tag : event.data.sequence_start.tag;
        if (tag != nullptr) {
            const std::string_view name(reinterpret_cast<const char*>(tag));
            const std::string expected = std::string(kCoreTagPrefix) + (isMapping ? "map" : "seq");
            if (name != "!" && name != expected) {
                failAt(event.start_mark, fmt::format("Unsupported tag '{}' on a {}", shownTag(name),
                                                     isMapping ? "mapping" : "sequence"));
            }
        }
        Frame frame;
        frame.value = isMapping ? Json::object() : Json::array();
        frame.anchor = anchorOf(isMapping ? event.data.mapping_start.anchor : event.data.sequence_start.anchor);
        stack_.push_back(std::move(frame));
    }

    void end() {
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        if (frame.anchor) {
            anchors_[*frame.anchor] = Anchored{frame.value, std::nullopt, frame.weight};
        }
        add(std::move(frame.value), frame.weight);
    }

    void scalar(const yaml_event_t& event) {
        const auto& data = event.data.scalar;
        std::string text(reinterpret_cast<const char*>(data.value), data.length);
        const std::size_t weight = 1 + text.size();
        const bool isKey = expectsKey();
        // A key is taken as its text, so its value is built only where something else needs it:
        // a tag that must be checked, or an anchor an alias may use as a value elsewhere.
        if (isKey && data.tag == nullptr && data.anchor == nullptr) {
            addKey(std::move(text), weight, event.start_mark);
            return;
        }
        // A value's text moves into the value unless a key or an anchor still needs it.
        const bool textNeededAfter = isKey || data.anchor != nullptr;
        std::string copy;
        if (textNeededAfter) copy = text;
        Json value = resolve(event, textNeededAfter ? std::move(copy) : std::move(text));
        if (auto anchor = anchorOf(data.anchor)) {
            anchors_[*anchor] = Anchored{value, text, weight};
        }
        if (isKey) {
            addKey(std::move(text), weight, event.start_mark);
        } else {
            add(std::move(value), weight);
        }
    }

    void alias(const yaml_event_t& event) {
        const std::string name(reinterpret_cast<const char*>(event.data.alias.anchor));
        const auto found = anchors_.find(name);
        if (found == anchors_.end()) {
            for (const Frame& frame : stack_) {
                if (frame.anchor == name) {
                    failAt(event.start_mark, fmt::format("Recursive alias '*{}'", utf8::shortened(name)));
                }
            }
            failAt(event.start_mark, fmt::format("Undefined alias '*{}'", utf8::shortened(name)));
        }
        const Anchored& anchored = found->second;
        expanded_ += anchored.weight;
        if (expanded_ > kAliasBudget) {
            failAt(event.start_mark, "Aliases expand the document beyond its size limit");
        }
        if (expectsKey()) {
            if (!anchored.text) {
                failAt(event.start_mark, "Mapping keys must be scalars");
            }
            addKey(std::string(*anchored.text), anchored.weight, event.start_mark);
        } else {
            add(anchored.value, anchored.weight);
        }
    }

    static Json fromCore(const yaml::CoreScalar& scalar, std::string&& text) {
        switch (scalar.kind) {
        case yaml::CoreScalar::Kind::null:
            return Json(nullptr);
        case yaml::CoreScalar::Kind::boolean:
            return Json(scalar.boolean);
        case yaml::CoreScalar::Kind::number:
            return scalar.number.template toJson<Json>();
        case yaml::CoreScalar::Kind::string:
            break;
        }
        return Json(std::move(text));
    }

    [[noreturn]] static void failInvalid(const yaml_event_t& event, std::string_view tag, const std::string& text) {
        failAt(event.start_mark, fmt::format("Invalid {} value '{}'", shownTag(tag), utf8::shortened(text)));
    }

    // Takes the text over where the value is a text; leaves it as it was otherwise.
    Json resolve(const yaml_event_t& event, std::string&& text) const {
        const auto& data = event.data.scalar;
        if (data.tag == nullptr) {
            if (data.style != YAML_PLAIN_SCALAR_STYLE) return Json(std::move(text));
            if (scalars_ == YamlScalars::asWritten) {
                return yaml::isPlainNull(text) ? Json(nullptr) : Json(std::move(text));
            }
            const yaml::CoreScalar scalar = yaml::resolvePlain(text);
            return fromCore(scalar, std::move(text));
        }
        const std::string_view tag(reinterpret_cast<const char*>(data.tag));
        if (tag == "!") {
            return Json(std::move(text));
        }
        const std::string_view type = tag.starts_with(kCoreTagPrefix) ? tag.substr(kCoreTagPrefix.size()) : "";
        if (type == "str") {
            return Json(std::move(text));
        }
        if (type == "binary") {
            // Bytes arrive as Base64 text, possibly folded over several lines; readers of the
            // record decode the text themselves, so keep it as a string without the breaks.
            std::string base64;
            for (char c : text) {
                if (c != ' ' && c != '\n' && c != '\r' && c != '\t') base64.push_back(c);
            }
            return Json(std::move(base64));
        }
        if (type == "int") {
            if (auto number = yaml::parseInteger(text)) {
                return number->template toJson<Json>();
            }
            failInvalid(event, tag, text);
        }
        if (type == "float") {
            if (auto real = yaml::parseFloat(text)) {
                return Json(*real);
            }
            if (auto number = yaml::parseInteger(text)) {
                return Json(number->template toJson<nlohmann::json>().template get<double>());
            }
            failInvalid(event, tag, text);
        }
        if (type == "bool" || type == "null") {
            const auto scalar = yaml::resolvePlain(text);
            const auto wanted = type == "bool" ? yaml::CoreScalar::Kind::boolean : yaml::CoreScalar::Kind::null;
            if (scalar.kind != wanted) {
                failInvalid(event, tag, text);
            }
            return fromCore(scalar, std::move(text));
        }
        failAt(event.start_mark, fmt::format("Unsupported tag '{}' on a scalar", shownTag(tag)));
    }

    Parser parser_;
    YamlScalars scalars_;
    bool seenDocument_ = false;
    Json root_;
    std::vector<Frame> stack_;
    std::unordered_map<std::string, Anchored> anchors_;
    std::size_t expanded_ = 0;
};

}  // namespace

nlohmann::json parseYaml(std::string_view text, YamlScalars scalars) {
    return DocumentBuilder<nlohmann::json>(text, scalars).build();
}

nlohmann::ordered_json parseOrderedYaml(std::string_view text, YamlScalars scalars) {
    return DocumentBuilder<nlohmann::ordered_json>(text, scalars).build();
}

}  // namespace torvane
