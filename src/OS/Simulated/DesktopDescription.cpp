/*
 * Converts desktop descriptions between JSON or YAML documents and the description structs, in
 * both directions. Loading reads the file, parses the text by its extension, walks the tree with
 * one `ObjectReader` per mapping and ends with validation of the whole result. Each reader carries
 * the path of its mapping, so an error names the exact place, and failures found here surface as
 * `DesktopDescriptionError`. Writing goes the other way and mostly leaves out values that equal
 * the reader's defaults. The key names and defaults therefore exist twice, in the read functions
 * and in the JSON functions, and must change together.
 */
#include "OS/Simulated/DesktopDescription.hpp"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <set>

#include <fmt/format.h>

#include "Foundation/RegularFile.hpp"
#include "Foundation/CodecError.hpp"
#include "Foundation/JsonCodec.hpp"
#include "Foundation/YamlCoder.hpp"
#include "OS/Simulated/DesktopDescriptionValidation.hpp"

namespace torvane::os {

DesktopDescriptionError::DesktopDescriptionError(const std::string& detail)
    : std::runtime_error("The desktop description is not valid: " + detail + "."), detail_(detail) {}

// Stands outside the unnamed namespace, so other source files can link to it and raise the same
// error.
[[noreturn]] void failDescription(const std::string& detail) { throw DesktopDescriptionError(detail); }

namespace {

using Json = nlohmann::json;

// One object of the description, read key by key; every key must be known.
class ObjectReader {
public:
    // Rejecting unknown keys up front turns a misspelling such as "minimised" into an error
    // instead of a silently used default. A new key must therefore be added to the caller's
    // `known` list as well as read, or documents that use it fail here.
    ObjectReader(const Json& value, std::string path, std::initializer_list<std::string_view> known)
        : value_(value), path_(std::move(path)) {
        // Must come before the loop: `items()` also walks arrays, whose indexes would then be
        // reported as unknown keys.
        if (!value_.is_object()) fail(path_, "must be a mapping");
        for (const auto& [key, item] : value_.items()) {
            bool isKnown = false;
            for (const auto name : known) isKnown = isKnown || name == key;
            if (!isKnown) fail(at(key), "is not a known key");
        }
    }

    // Treats an explicit null like a missing key, so the typed readers below return nothing for
    // both. The pointer leads into the document and is valid only as long as the document is.
    const Json* find(std::string_view key) const {
        const auto found = value_.find(std::string(key));
        if (found == value_.end() || found->is_null()) return nullptr;
        return &*found;
    }
    // Builds the path used in messages: key "frame" under "apps[0].windows[1]" gives
    // "apps[0].windows[1].frame", while at the top level, where the path is empty, it is just the
    // key.
    std::string at(std::string_view key) const { return path_.empty() ? std::string(key) : path_ + "." + std::string(key); }

    // This and the other optional readers share one contract: nothing for a missing or null key,
    // an exception for a value of the wrong type. Defaults are the caller's choice, mostly through
    // `value_or`.
    std::optional<std::string> text(std::string_view key) const {
        const Json* item = find(key);
        if (!item) return std::nullopt;
        if (!item->is_string()) fail(at(key), "must be text");
        return item->get<std::string>();
    }
    std::optional<bool> flag(std::string_view key) const {
        const Json* item = find(key);
        if (!item) return std::nullopt;
        if (!item->is_boolean()) fail(at(key), "must be true or false");
        return item->get<bool>();
    }
    std::optional<double> number(std::string_view key) const {
        const Json* item = find(key);
        if (!item) return std::nullopt;
        return readNumber(*item, at(key));
    }
    template <typename Integer>
    std::optional<Integer> integer(std::string_view key) const {
        const Json* item = find(key);
        if (!item) return std::nullopt;
        return readInteger<Integer>(*item, at(key));
    }
    std::optional<Rect> rect(std::string_view key) const {
        const Json* item = find(key);
        if (!item) return std::nullopt;
        const auto values = readNumbers(*item, at(key), 4, "must be a list of four numbers: x, y, width and height");
        return Rect(values[0], values[1], values[2], values[3]);
    }
    std::optional<Size> size(std::string_view key) const {
        const Json* item = find(key);
        if (!item) return std::nullopt;
        const auto values = readNumbers(*item, at(key), 2, "must be a list of two numbers: width and height");
        return Size{values[0], values[1]};
    }
    std::optional<Point> point(std::string_view key) const {
        const Json* item = find(key);
        if (!item) return std::nullopt;
        const auto values = readNumbers(*item, at(key), 2, "must be a list of two numbers: x and y");
        return Point{values[0], values[1]};
    }
    // A missing key and an empty list both give an empty vector; a caller that must tell them
    // apart asks `find` first, as the parser does for "applicationDirectories".
    std::vector<std::string> texts(std::string_view key) const {
        std::vector<std::string> result;
        const Json* item = find(key);
        if (!item) return result;
        if (!item->is_array()) fail(at(key), "must be a list of texts");
        for (std::size_t i = 0; i < item->size(); ++i) {
            if (!(*item)[i].is_string()) fail(fmt::format("{}[{}]", at(key), i), "must be text");
            result.push_back((*item)[i].get<std::string>());
        }
        return result;
    }
    // `read` gets each element together with its indexed path, such as "displays[0]", so nested
    // readers can extend it. The first element that fails ends the whole parse, since `read`
    // reports by throwing.
    template <typename Element, typename Read>
    std::vector<Element> list(std::string_view key, Read read) const {
        std::vector<Element> result;
        const Json* item = find(key);
        if (!item) return result;
        if (!item->is_array()) fail(at(key), "must be a list");
        for (std::size_t i = 0; i < item->size(); ++i) {
            result.push_back(read((*item)[i], fmt::format("{}[{}]", at(key), i)));
        }
        return result;
    }

    // Only the top-level reader has an empty path, and its own errors speak of "the document"
    // instead of starting with a blank.
    [[noreturn]] static void fail(const std::string& path, std::string_view problem) {
        throw DesktopDescriptionError(fmt::format("{} {}", path.empty() ? "the document" : path, problem));
    }

    // Whole numbers are accepted too and converted. The finite check matters because a JSON value
    // in memory can hold infinity or NaN, which would spoil later geometry arithmetic.
    static double readNumber(const Json& item, const std::string& path) {
        if (!item.is_number()) fail(path, "must be a number");
        const double value = item.get<double>();
        if (!std::isfinite(value)) fail(path, "must be a finite number");
        return value;
    }

    // Accepts only values stored as integers, so 3.0 is refused although it is whole. The JSON
    // library stores integers either unsigned or signed, and the two forms are handled apart
    // because neither 64-bit type can hold the full range of the other.
    template <typename Integer>
    static Integer readInteger(const Json& item, const std::string& path) {
        if (!item.is_number_integer()) fail(path, "must be a whole number");
        // The comparison is made in 64 unsigned bits before narrowing. For a signed 32-bit target,
        // 3000000000 exceeds 2147483647 and fails here, where a plain cast would have changed its
        // value.
        if (item.is_number_unsigned()) {
            const auto value = item.get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(std::numeric_limits<Integer>::max())) fail(path, "is too large");
            return static_cast<Integer>(value);
        }
        const auto value = item.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<Integer>) {
            if (value < 0) fail(path, "must not be negative");
        } else {
            if (value < static_cast<std::int64_t>(std::numeric_limits<Integer>::min()) ||
                value > static_cast<std::int64_t>(std::numeric_limits<Integer>::max())) {
                fail(path, "is out of range");
            }
        }
        return static_cast<Integer>(value);
    }

private:
    // The length must match exactly: a "frame" of three numbers fails with the caller's `problem`
    // text, which explains the expected shape. A bad element is reported with its own index, as in
    // "displays[0].frame[2]".
    static std::vector<double> readNumbers(const Json& item, const std::string& path, std::size_t count,
                                           std::string_view problem) {
        if (!item.is_array() || item.size() != count) fail(path, problem);
        std::vector<double> values;
        for (std::size_t i = 0; i < count; ++i) values.push_back(readNumber(item[i], fmt::format("{}[{}]", path, i)));
        return values;
    }

    // A reference, not a copy: the reader must not outlive the JSON value it was made from. The
    // read functions keep it as a local, which satisfies this.
    const Json& value_;
    std::string path_;
};

// The document says "frame" and "visibleFrame" where the struct says `bounds` and `visibleBounds`.
// Only "frame" is required; a missing "visibleFrame" stays unset here rather than being filled
// from the frame.
DisplayDescription readDisplay(const Json& value, const std::string& path) {
    const ObjectReader reader(value, path, {"id", "uuid", "frame", "visibleFrame", "spaces", "currentSpace", "builtIn"});
    DisplayDescription display;
    // Zero stands for "no id given", and `toJson` leaves the key out for it, so a written 0 and a
    // missing id are the same.
    display.id = reader.integer<DisplayID>("id").value_or(0);
    display.uuid = reader.text("uuid");
    const auto frame = reader.rect("frame");
    if (!frame) ObjectReader::fail(reader.at("frame"), "is required");
    display.bounds = *frame;
    display.visibleBounds = reader.rect("visibleFrame");
    display.spaces = reader.list<SpaceID>(
        "spaces", [](const Json& item, const std::string& at) { return ObjectReader::readInteger<SpaceID>(item, at); });
    display.currentSpace = reader.integer<SpaceID>("currentSpace");
    display.builtIn = reader.flag("builtIn").value_or(false);
    return display;
}

// Serves both "windows" and "launchWindows" of an app. Optional fields without a `value_or` stay
// unset, which keeps "not stated" distinct from a stated value for whoever uses the description.
WindowDescription readWindow(const Json& value, const std::string& path) {
    const ObjectReader reader(value, path,
                              {"id", "elementID", "title", "role", "subrole", "identifier", "document", "documentURL",
                               "frame", "space", "allSpaces", "display", "minimized", "layer", "alpha",
                               "desktopElement", "minSize", "maxSize", "resizable", "movable", "settleMilliseconds",
                               "refusesFrameWrites", "movesBack", "refusesMinimizing", "refusesKeyboardFocus", "focused",
                               "main"});
    WindowDescription window;
    window.number = reader.integer<WindowID>("id");
    window.elementID = reader.integer<std::uint64_t>("elementID");
    window.title = reader.text("title");
    // An explicit null drops the attribute; a missing key keeps the usual one.
    if (value.contains("role")) window.role = reader.text("role");
    // `contains` is needed because `find` cannot tell null from missing: `{"subrole": null}`
    // clears the field, while `{}` leaves the struct's own default in place.
    if (value.contains("subrole")) window.subrole = reader.text("subrole");
    window.identifier = reader.text("identifier");
    // Two keys feed one field: "documentURL" stores its text in `document` and sets
    // `documentIsURL`. Giving both is an error, since one of them would otherwise be dropped
    // without notice.
    const auto document = reader.text("document");
    const auto documentURL = reader.text("documentURL");
    if (document && documentURL) ObjectReader::fail(path, "has both a document and a documentURL");
    window.document = document ? document : documentURL;
    window.documentIsURL = documentURL.has_value();
    const auto frame = reader.rect("frame");
    if (!frame) ObjectReader::fail(reader.at("frame"), "is required");
    window.frame = *frame;
    window.space = reader.integer<SpaceID>("space");
    window.allSpaces = reader.flag("allSpaces").value_or(false);
    window.display = reader.integer<DisplayID>("display");
    window.minimized = reader.flag("minimized").value_or(false);
    window.layer = reader.integer<std::int64_t>("layer").value_or(0);
    window.alpha = reader.number("alpha").value_or(1.0);
    window.desktopElement = reader.flag("desktopElement").value_or(false);
    window.minimumSize = reader.size("minSize");
    window.maximumSize = reader.size("maxSize");
    window.resizable = reader.flag("resizable").value_or(true);
    window.movable = reader.flag("movable").value_or(true);
    window.settleMilliseconds = reader.integer<std::int64_t>("settleMilliseconds").value_or(0);
    window.refusesFrameWrites = reader.flag("refusesFrameWrites").value_or(false);
    window.movesBack = reader.integer<std::int64_t>("movesBack").value_or(0);
    window.refusesMinimizing = reader.flag("refusesMinimizing").value_or(false);
    window.refusesKeyboardFocus = reader.flag("refusesKeyboardFocus").value_or(false);
    window.focused = reader.flag("focused").value_or(false);
    window.main = reader.flag("main").value_or(false);
    return window;
}

// Requires no key by itself: an empty mapping is read without error here and yields a running app.
AppDescription readApp(const Json& value, const std::string& path) {
    const ObjectReader reader(value, path,
                              {"name", "bundleIdentifier", "location", "displayName", "bundleName", "version", "info",
                               "policy", "running", "pid", "hidden", "terminated", "enhancedUserInterface", "icon",
                               "windows", "launchWindows"});
    AppDescription app;
    app.name = reader.text("name");
    app.bundleIdentifier = reader.text("bundleIdentifier");
    app.location = reader.text("location");
    app.displayName = reader.text("displayName");
    app.bundleName = reader.text("bundleName");
    app.version = reader.text("version");
    // The mapping is taken over whole, and its keys are not compared with a known list, so it may
    // hold arbitrary entries.
    if (const Json* info = reader.find("info")) {
        if (!info->is_object()) ObjectReader::fail(reader.at("info"), "must be a mapping");
        app.info = *info;
    }
    // An unknown policy text is an error rather than a fallback; a missing one keeps the struct's
    // default.
    if (const auto policy = reader.text("policy")) {
        const auto parsed = activationPolicyFromRawValue(*policy);
        if (!parsed) ObjectReader::fail(reader.at("policy"), "must be regular, accessory or prohibited");
        app.policy = *parsed;
    }
    app.running = reader.flag("running").value_or(true);
    app.pid = reader.integer<ProcessID>("pid");
    app.hidden = reader.flag("hidden").value_or(false);
    app.terminated = reader.flag("terminated").value_or(false);
    // Kept without a default, so it has three states: unset, true and false. `appJson` writes a
    // stated false for the same reason.
    app.enhancedUserInterface = reader.flag("enhancedUserInterface");
    app.icon = reader.text("icon");
    app.windows = reader.list<WindowDescription>("windows", readWindow);
    app.launchWindows = reader.list<WindowDescription>("launchWindows", readWindow);
    return app;
}

// The order x, y, width, height is the one `ObjectReader::rect` reads back; both must agree.
Json rectJson(const Rect& rect) { return Json::array({rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}); }
Json sizeJson(const Size& size) { return Json::array({size.width, size.height}); }

// Writes a key only when its value differs from what `readWindow` would assume without it, except
// for "frame", which is required and so is written each time. If a default changes in one of the
// two functions, it has to change in the other, or a written window reads back differently.
Json windowJson(const WindowDescription& window) {
    Json json = Json::object();
    if (window.number) json["id"] = *window.number;
    if (window.elementID) json["elementID"] = *window.elementID;
    if (window.title) json["title"] = *window.title;
    // The comparison is with a default-built window, since that is what the reader starts from. A
    // cleared role is written as null, because leaving the key out would bring the default role
    // back; `subrole` works the same way.
    if (window.role != WindowDescription{}.role) json["role"] = window.role ? Json(*window.role) : Json();
    if (window.subrole != WindowDescription{}.subrole) json["subrole"] = window.subrole ? Json(*window.subrole) : Json();
    if (window.identifier) json["identifier"] = *window.identifier;
    // Picks the key from the flag, so the reader restores both the text and `documentIsURL`.
    if (window.document) json[window.documentIsURL ? "documentURL" : "document"] = *window.document;
    json["frame"] = rectJson(window.frame);
    if (window.space) json["space"] = *window.space;
    if (window.allSpaces) json["allSpaces"] = true;
    if (window.display) json["display"] = *window.display;
    if (window.minimized) json["minimized"] = true;
    if (window.layer != 0) json["layer"] = window.layer;
    if (window.alpha != 1.0) json["alpha"] = window.alpha;
    if (window.desktopElement) json["desktopElement"] = true;
    if (window.minimumSize) json["minSize"] = sizeJson(*window.minimumSize);
    if (window.maximumSize) json["maxSize"] = sizeJson(*window.maximumSize);
    if (!window.resizable) json["resizable"] = false;
    if (!window.movable) json["movable"] = false;
    if (window.settleMilliseconds != 0) json["settleMilliseconds"] = window.settleMilliseconds;
    if (window.refusesFrameWrites) json["refusesFrameWrites"] = true;
    if (window.movesBack != 0) json["movesBack"] = window.movesBack;
    if (window.refusesMinimizing) json["refusesMinimizing"] = true;
    if (window.refusesKeyboardFocus) json["refusesKeyboardFocus"] = true;
    if (window.focused) json["focused"] = true;
    if (window.main) json["main"] = true;
    return json;
}

// Counterpart of `readApp` under the same rule: defaults are left out. An app that runs gets no
// "running" key, as the reader assumes true, and empty window lists are omitted because a missing
// list reads as empty.
Json appJson(const AppDescription& app) {
    Json json = Json::object();
    if (app.name) json["name"] = *app.name;
    if (app.bundleIdentifier) json["bundleIdentifier"] = *app.bundleIdentifier;
    if (app.location) json["location"] = *app.location;
    if (app.displayName) json["displayName"] = *app.displayName;
    if (app.bundleName) json["bundleName"] = *app.bundleName;
    if (app.version) json["version"] = *app.version;
    if (!app.info.empty()) json["info"] = app.info;
    if (app.policy != ActivationPolicy::regular) json["policy"] = std::string(rawValue(app.policy));
    if (!app.running) json["running"] = false;
    if (app.pid) json["pid"] = *app.pid;
    if (app.hidden) json["hidden"] = true;
    if (app.terminated) json["terminated"] = true;
    if (app.enhancedUserInterface) json["enhancedUserInterface"] = *app.enhancedUserInterface;
    if (app.icon) json["icon"] = *app.icon;
    if (!app.windows.empty()) {
        json["windows"] = Json::array();
        for (const auto& window : app.windows) json["windows"].push_back(windowJson(window));
    }
    if (!app.launchWindows.empty()) {
        json["launchWindows"] = Json::array();
        for (const auto& window : app.launchWindows) json["launchWindows"].push_back(windowJson(window));
    }
    return json;
}

}  // namespace

// Fills the description from the parsed tree. Top-level errors carry bare key names because the
// reader's path is empty.
DesktopDescription parseDesktopDescription(const nlohmann::json& document) {
    const ObjectReader reader(document, "",
                              {"displays", "apps", "frontmost", "pointer", "accessibilityTrusted",
                               "inputMonitoringGranted", "homeDirectory", "applicationDirectories", "folders",
                               "switchesSpaceOnActivation", "ownApplication", "internalBattery"});
    DesktopDescription description;
    description.displays = reader.list<DisplayDescription>("displays", readDisplay);
    description.apps = reader.list<AppDescription>("apps", readApp);
    // The value may be a number or a text, yet the field holds text: 1234 and "1234" both end up
    // as "1234". The integer case is converted first, since `text` would reject it.
    // "ownApplication" below follows the same pattern.
    if (const Json* frontmost = reader.find("frontmost")) {
        if (frontmost->is_number_integer()) {
            description.frontmost = std::to_string(ObjectReader::readInteger<ProcessID>(*frontmost, "frontmost"));
        } else {
            description.frontmost = reader.text("frontmost");
        }
    }
    if (const Json* own = reader.find("ownApplication")) {
        if (own->is_number_integer()) {
            description.ownApplication = std::to_string(ObjectReader::readInteger<ProcessID>(*own, "ownApplication"));
        } else {
            description.ownApplication = reader.text("ownApplication");
        }
    }
    description.pointer = reader.point("pointer");
    // Both permissions count as granted unless the document says otherwise, so a description has
    // to state false to model a refusal.
    description.accessibilityTrusted = reader.flag("accessibilityTrusted").value_or(true);
    description.inputMonitoringGranted = reader.flag("inputMonitoringGranted").value_or(true);
    if (const auto home = reader.text("homeDirectory")) description.homeDirectory = *home;
    // Assigned only when the key is present, because `texts` returns an empty vector for a missing
    // one and would wipe the struct's default. An explicit `[]` does replace it with an empty
    // list.
    if (reader.find("applicationDirectories")) description.applicationDirectories = reader.texts("applicationDirectories");
    description.folders = reader.texts("folders");
    description.switchesSpaceOnActivation = reader.flag("switchesSpaceOnActivation").value_or(true);
    description.internalBattery = reader.flag("internalBattery").value_or(false);
    // Runs last, once the fields it may inspect have been filled; nothing is returned if it
    // throws.
    validateDesktopDescription(description);
    return description;
}

// Read and parse failures are rethrown as one error type that names the file. Errors raised for
// the content itself already have that type and pass through without the file name.
DesktopDescription loadDesktopDescription(const std::filesystem::path& file) {
    std::string text;
    try {
        text = readFile(file);
    } catch (const FileReadError& error) {
        throw DesktopDescriptionError(fmt::format("the file \"{}\" cannot be read ({})", file.string(), error.problem()));
    }
    const auto extension = file.extension().string();
    try {
        // The comparison is case-sensitive, and anything but these two extensions, including none,
        // is parsed as JSON.
        const bool isYaml = extension == ".yaml" || extension == ".yml";
        return parseDesktopDescription(isYaml ? parseYaml(text) : parseJson(text));
    } catch (const CodecError& error) {
        std::string reason = error.what();
        // The error's constructor adds a period of its own, so a reason ending in one would
        // otherwise close with two.
        if (reason.ends_with('.')) reason.pop_back();
        throw DesktopDescriptionError(fmt::format("the file \"{}\" cannot be parsed: {}", file.string(), reason));
    }
}

// Writes a document that `parseDesktopDescription` accepts key for key. "displays" and "apps"
// appear even when empty, whereas optional settings appear only when they differ from the parser's
// defaults.
nlohmann::json toJson(const DesktopDescription& description) {
    Json json = Json::object();
    json["displays"] = Json::array();
    for (const auto& display : description.displays) {
        Json item = Json::object();
        if (display.id != 0) item["id"] = display.id;
        if (display.uuid) item["uuid"] = *display.uuid;
        item["frame"] = rectJson(display.bounds);
        if (display.visibleBounds) item["visibleFrame"] = rectJson(*display.visibleBounds);
        if (!display.spaces.empty()) item["spaces"] = display.spaces;
        if (display.currentSpace) item["currentSpace"] = *display.currentSpace;
        if (display.builtIn) item["builtIn"] = true;
        json["displays"].push_back(std::move(item));
    }
    json["apps"] = Json::array();
    for (const auto& app : description.apps) json["apps"].push_back(appJson(app));
    // Written as text even if the document once gave a number: 1234 comes back as "1234", which
    // parses to the same field value.
    if (description.frontmost) json["frontmost"] = *description.frontmost;
    if (description.ownApplication) json["ownApplication"] = *description.ownApplication;
    if (description.pointer) json["pointer"] = Json::array({description.pointer->x, description.pointer->y});
    if (!description.accessibilityTrusted) json["accessibilityTrusted"] = false;
    if (!description.inputMonitoringGranted) json["inputMonitoringGranted"] = false;
    // These two are written unconditionally. An empty `applicationDirectories` has to appear as
    // `[]`, because a missing key would make the parser keep the struct's default instead.
    json["homeDirectory"] = description.homeDirectory;
    json["applicationDirectories"] = description.applicationDirectories;
    if (!description.folders.empty()) json["folders"] = description.folders;
    if (!description.switchesSpaceOnActivation) json["switchesSpaceOnActivation"] = false;
    if (description.internalBattery) json["internalBattery"] = true;
    return json;
}

}  // namespace torvane::os
