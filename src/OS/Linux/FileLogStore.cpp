#include "OS/Linux/FileLogStore.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include <fmt/format.h>

#include "Foundation/AtomicFile.hpp"

namespace torvane::os {
namespace fs = std::filesystem;

namespace {

void appendEscaped(std::string& out, std::string_view field) {
    for (const char c : field) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
                } else {
                    out += c;
                }
        }
    }
}

std::optional<int> hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

std::optional<std::string> unescaped(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (++i == field.size()) return std::nullopt;
        switch (field[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 'x': {
                if (i + 2 >= field.size()) return std::nullopt;
                const auto high = hexValue(field[i + 1]);
                const auto low = hexValue(field[i + 2]);
                if (!high || !low) return std::nullopt;
                out += static_cast<char>(*high * 16 + *low);
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    return out;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

FileLogStore::FileLogStore(fs::path folder, FileLogStoreOptions options)
    : folder_(std::move(folder)), options_(std::move(options)) {}

FileLogStore::~FileLogStore() {
    if (fd_ >= 0) ::close(fd_);
}

fs::path FileLogStore::currentFile() const { return folder_ / options_.fileName; }

fs::path FileLogStore::generationFile(int generation) const {
    return generation == 0 ? currentFile() : folder_ / fmt::format("{}.{}", options_.fileName, generation);
}

std::string FileLogStore::encodedLine(const LogEntry& entry) {
    std::string line = logTimestampText(entry.time);
    line += '\t';
    line += rawValue(entry.level);
    line += '\t';
    appendEscaped(line, entry.subsystem);
    line += '\t';
    appendEscaped(line, entry.category);
    line += '\t';
    appendEscaped(line, entry.message);
    line += '\n';
    return line;
}

std::optional<LogEntry> FileLogStore::decodedLine(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    std::array<std::string_view, 5> fields;
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const auto tab = line.find('\t');
        const bool last = index + 1 == fields.size();
        if (last != (tab == std::string_view::npos)) return std::nullopt;
        fields[index] = line.substr(0, tab);
        if (!last) line.remove_prefix(tab + 1);
    }
    const auto time = parseLogTimestamp(fields[0]);
    const auto level = logLevelFromRawValue(fields[1]);
    auto subsystem = unescaped(fields[2]);
    auto category = unescaped(fields[3]);
    auto message = unescaped(fields[4]);
    if (!time || !level || !subsystem || !category || !message) return std::nullopt;
    return LogEntry{*time, *level, std::move(*subsystem), std::move(*category), std::move(*message)};
}

bool FileLogStore::openLocked() {
    if (fd_ >= 0) return true;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    fd_ = ::open(currentFile().c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return false;
    struct stat info {};
    size_ = ::fstat(fd_, &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
    // A line cut short by a crash would swallow the first line of this run; end it first.
    char last = '\n';
    if (size_ > 0 && ::pread(fd_, &last, 1, static_cast<off_t>(size_ - 1)) == 1 && last != '\n' && writeAll(fd_, "\n")) {
        ++size_;
    }
    return true;
}

void FileLogStore::rotateLocked() {
    ::close(fd_);
    fd_ = -1;
    if (options_.keptGenerations <= 0) {
        ::unlink(currentFile().c_str());
        return;
    }
    // The oldest generation is overwritten by the rename of the one before it.
    for (int generation = options_.keptGenerations - 1; generation >= 0; --generation) {
        ::rename(generationFile(generation).c_str(), generationFile(generation + 1).c_str());
    }
}

void FileLogStore::append(const LogEntry& entry) {
    try {
        const std::string line = encodedLine(entry);
        std::lock_guard lock(mutex_);
        if (!openLocked()) return;
        if (size_ > 0 && size_ + line.size() > options_.rotationSize) {
            rotateLocked();
            if (!openLocked()) return;
        }
        if (writeAll(fd_, line)) size_ += line.size();
    } catch (...) {
        // Dropping a line is better than failing the code that logged it.
    }
}

std::vector<LogEntry> FileLogStore::entries(WallTime since, std::optional<std::set<std::string>> categories) const {
    std::lock_guard lock(mutex_);
    std::vector<LogEntry> result;
    for (int generation = std::max(options_.keptGenerations, 0); generation >= 0; --generation) {
        const fs::path file = generationFile(generation);
        std::string contents;
        try {
            contents = readFile(file);
        } catch (const FileReadError& error) {
            if (error.reason() == std::errc::no_such_file_or_directory) continue;
            throw LogStoreError(error.what());
        }
        std::string_view rest = contents;
        while (!rest.empty()) {
            const auto end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            auto entry = decodedLine(line);
            if (!entry || entry->time < since) continue;
            if (categories && !categories->contains(entry->category)) continue;
            result.push_back(std::move(*entry));
        }
    }
    return result;
}

}  // namespace torvane::os
