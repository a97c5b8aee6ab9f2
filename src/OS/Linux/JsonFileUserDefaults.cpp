#include "OS/Linux/JsonFileUserDefaults.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>

#include <fmt/format.h>

#include "Foundation/AtomicFile.hpp"
#include "Foundation/CodecError.hpp"
#include "Foundation/InternetDateTime.hpp"
#include "Foundation/JsonCodec.hpp"

namespace torvane::os {
namespace fs = std::filesystem;

namespace {

std::string withoutFullStop(std::string sentence) {
    if (sentence.ends_with('.')) sentence.pop_back();
    return sentence;
}

}  // namespace

JsonFileUserDefaults::JsonFileUserDefaults(fs::path supportFolder, Logger logger, WallTimeSource wallTime,
                                           std::string fileName)
    : file_(std::move(supportFolder) / fileName), logger_(std::move(logger)), wallTime_(std::move(wallTime)) {
    load();
}

void JsonFileUserDefaults::load() {
    std::string contents;
    try {
        contents = readFile(file_);
    } catch (const FileReadError& error) {
        if (error.isMissing()) return;
        std::error_code ec;
        // Only a file is moved aside. A folder, a named pipe or a link that leads nowhere stays
        // as it is; writes to it fail and are logged.
        unreadableFileInTheWay_ = fs::is_regular_file(file_, ec);
        logger_.error(fmt::format("The user defaults could not be read and start empty: {}", error.what()));
        return;
    }
    nlohmann::json parsed;
    try {
        // The same reader, with the same depth limit, as every other file: a value nested deep
        // enough to exhaust the stack when written back is refused here instead.
        parsed = parseJson(contents);
    } catch (const CodecError& error) {
        unreadableFileInTheWay_ = true;
        logger_.error(fmt::format(
            "The user defaults file \"{}\" could not be parsed ({}); it is kept and moved aside before the next change is saved.",
            file_.string(), withoutFullStop(error.what())));
        return;
    }
    if (!parsed.is_object()) {
        unreadableFileInTheWay_ = true;
        logger_.error(fmt::format(
            "The user defaults file \"{}\" is not a JSON object; it is kept and moved aside before the next change is saved.",
            file_.string()));
        return;
    }
    std::erase_if(parsed.get_ref<nlohmann::json::object_t&>(), [](const auto& entry) { return entry.second.is_null(); });
    values_ = std::move(parsed);
}

std::optional<nlohmann::json> JsonFileUserDefaults::value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const auto& object = values_.get_ref<const nlohmann::json::object_t&>();
    if (auto found = object.find(key); found != object.end()) return found->second;
    return std::nullopt;
}

void JsonFileUserDefaults::setValue(std::string_view key, nlohmann::json value) {
    if (value.is_null()) return removeValue(key);
    std::lock_guard lock(mutex_);
    auto& object = values_.get_ref<nlohmann::json::object_t&>();
    if (auto found = object.find(key); found != object.end() && found->second == value) return;
    object.insert_or_assign(std::string(key), std::move(value));
    persistLocked();
}

void JsonFileUserDefaults::removeValue(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto& object = values_.get_ref<nlohmann::json::object_t&>();
    auto found = object.find(key);
    if (found == object.end()) return;
    object.erase(found);
    persistLocked();
}

bool JsonFileUserDefaults::moveUnreadableFileAsideLocked() {
    const WallTime now = wallTime_ ? wallTime_() : std::chrono::system_clock::now();
    const std::string stem = fmt::format("{}.unreadable-{}", file_.filename().string(), compactInternetDateTimeText(now));
    fs::path aside = file_.parent_path() / stem;
    std::error_code ec;
    for (int attempt = 2; fs::exists(fs::symlink_status(aside, ec)); ++attempt) {
        aside = file_.parent_path() / fmt::format("{}-{}", stem, attempt);
    }
    if (std::rename(file_.c_str(), aside.c_str()) != 0) {
        if (errno == ENOENT) {
            // Someone else removed it meanwhile: nothing is left to keep.
            unreadableFileInTheWay_ = false;
            return true;
        }
        logger_.error(fmt::format(
            "The unreadable user defaults file \"{}\" could not be moved aside ({}); the change is kept only until the program quits.",
            file_.string(), std::generic_category().message(errno)));
        return false;
    }
    unreadableFileInTheWay_ = false;
    logger_.notice(fmt::format("Moved the unreadable user defaults file \"{}\" to \"{}\".", file_.string(), aside.string()));
    return true;
}

void JsonFileUserDefaults::persistLocked() {
    if (unreadableFileInTheWay_ && !moveUnreadableFileAsideLocked()) return;
    try {
        // Text that is not valid UTF-8 is written with replacement characters rather than not at all.
        writeFileAtomically(file_, values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
        lastSaveFailure_.reset();
    } catch (const FileWriteError& error) {
        // Said once, not at every change, while the same thing stands in the way.
        if (lastSaveFailure_ != error.what()) logger_.error(fmt::format("The user defaults could not be saved: {}", error.what()));
        lastSaveFailure_ = error.what();
    }
}

}  // namespace torvane::os
