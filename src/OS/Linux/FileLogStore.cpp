#include "OS/Linux/FileLogStore.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include <fmt/format.h>

#include "Foundation/PrivateFolder.hpp"
#include "Foundation/RegularFile.hpp"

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

// Writes all the bytes; on failure, `written` says how many got into the file before it.
bool writeAllToLog(int fd, std::string_view bytes, std::size_t& written) {
    written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// Takes the start of a line that a full disk cut short back out of the file, so that the next
// line is not glued onto it (which would lose both when reading). Only when the end of the file
// is still exactly that start: another writer's line that followed it is left alone.
void removeCutLine(int fd, std::string_view start) {
    struct stat info {};
    if (start.empty() || ::fstat(fd, &info) != 0 || static_cast<std::uintmax_t>(info.st_size) < start.size()) return;
    const off_t cut = info.st_size - static_cast<off_t>(start.size());
    std::string tail(start.size(), '\0');
    if (::pread(fd, tail.data(), tail.size(), cut) == static_cast<ssize_t>(tail.size()) && tail == start) {
        (void)::ftruncate(fd, cut);
    }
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
    // The lines name windows, apps and paths: the folder and the files are the user's alone, and
    // what an earlier version left readable to others is tightened once, at the first line.
    std::error_code ec;
    makePrivateFolder(folder_, ec);
    if (!privacyChecked_) {
        privacyChecked_ = true;
        for (int generation = 0; generation <= std::max(options_.keptGenerations, 0); ++generation) {
            keepFileToOwner(generationFile(generation));
        }
    }
    // A named pipe in place of the file would block every line once nobody reads it, and a
    // device or a link that leads nowhere is not ours to write; lines are then dropped, and why
    // is kept for whoever reports it.
    FileProblem problem;
    fd_ = openRegularFile(currentFile(), O_RDWR | O_APPEND | O_CREAT, problem, 0600);
    if (fd_ < 0) {
        fileProblem_ = FileWriteError(currentFile(), problem).what();
        return false;
    }
    fileProblem_.reset();
    struct stat info {};
    size_ = ::fstat(fd_, &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
    // A line cut short by a crash would swallow the first line of this run; end it first.
    char last = '\n';
    std::size_t written = 0;
    if (size_ > 0 && ::pread(fd_, &last, 1, static_cast<off_t>(size_ - 1)) == 1 && last != '\n' &&
        writeAllToLog(fd_, "\n", written)) {
        ++size_;
    }
    return true;
}

std::optional<std::string> FileLogStore::fileProblem() const {
    std::lock_guard lock(mutex_);
    return fileProblem_;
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
        if (entry.level < options_.lowestWrittenLevel) {
            std::lock_guard lock(mutex_);
            if (options_.keptInMemory == 0) return;
            if (memoryEntries_.size() == options_.keptInMemory) memoryEntries_.pop_front();
            memoryEntries_.push_back(entry);
            return;
        }
        const std::string line = encodedLine(entry);
        std::lock_guard lock(mutex_);
        if (!openLocked()) return;
        if (size_ > 0 && size_ + line.size() > options_.rotationSize) {
            rotateLocked();
            if (!openLocked()) return;
        }
        std::size_t written = 0;
        if (writeAllToLog(fd_, line, written)) {
            size_ += line.size();
        } else {
            removeCutLine(fd_, std::string_view(line).substr(0, written));
        }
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
            if (error.isMissing()) continue;
            throw LogStoreError(error.what());
        }
        std::string_view rest = contents;
        while (!rest.empty()) {
            const auto end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            auto entry = decodedLine(line);
            if (!entry || !isLogEntryAsked(*entry, since, categories)) continue;
            result.push_back(std::move(*entry));
        }
    }
    const auto fromFile = static_cast<std::ptrdiff_t>(result.size());
    for (const auto& entry : memoryEntries_) {
        if (entry.time < since || (categories && !categories->contains(entry.category))) continue;
        result.push_back(entry);
    }
    // Both runs are oldest first: one merge by time puts the lines kept in memory in their place.
    std::inplace_merge(result.begin(), result.begin() + fromFile, result.end(),
                       [](const LogEntry& left, const LogEntry& right) { return left.time < right.time; });
    return result;
}

}  // namespace torvane::os
