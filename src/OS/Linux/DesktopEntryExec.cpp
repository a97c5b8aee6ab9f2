/*
 * Turns the "Exec" value of a desktop entry into the argument lists of the programs to start.
 * Splitting comes first and leaves field codes as they stand; a scan of the unquoted words then
 * settles which items are used and how many programs run, and each run expands the words anew.
 * Items are put in only after splitting, so a blank or quote in a file name cannot make new
 * arguments. The functions share no state, and the first error ends the work with a message and no
 * partial result.
 */
#include "OS/Linux/DesktopEntryExec.hpp"

#include <fmt/format.h>

#include "Foundation/URLComponents.hpp"

namespace torvane::os {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The local file an item names: a path as it stands, or the path of a "file://" URL on this host.
std::optional<std::string> localFile(const std::string& item) {
    // Taken before any URL parsing, so a "%" or "#" in a plain path stays an ordinary character.
    if (item.starts_with('/')) return item;
    const auto url = URLComponents::parse(item);
    if (!url || url->scheme != "file") return std::nullopt;
    if (url->host && !url->host->empty() && *url->host != "localhost") return std::nullopt;
    if (url->path.empty()) return std::nullopt;
    return url->path;
}

// Order and duplicates are kept. The result can be empty although items were given, which the
// expansion treats like no items at all.
std::vector<std::string> filesOf(const std::vector<std::string>& urls) {
    std::vector<std::string> files;
    for (const auto& url : urls) {
        if (auto file = localFile(url)) files.push_back(std::move(*file));
    }
    return files;
}

enum class ListCode { none, files, urls };

// How a whole unquoted argument takes the items, when it is a list or single-item code.
struct ItemUse {
    bool single = false;  // "%f" or "%u" anywhere in the value
    bool list = false;    // "%F" or "%U" anywhere
    bool files = false;   // the codes met ask for files
};

constexpr std::string_view deprecatedCodes = "dDnNvm";

bool isKnownCode(char code) {
    constexpr std::string_view known = "fFuUick";
    return known.find(code) != std::string_view::npos || deprecatedCodes.find(code) != std::string_view::npos;
}

// One unquoted argument with its codes replaced; `item` is the one item of a single-item run.
std::expected<std::vector<std::string>, std::string> expandWord(const std::string& word,
                                                                const DesktopEntryLaunchItems& items,
                                                                const std::vector<std::string>& listItems,
                                                                const std::optional<std::string>& item) {
    // Each item becomes an argument of its own, and an empty list leaves none behind.
    if (word == "%F" || word == "%U") return listItems;
    if (word == "%i") {
        if (!items.icon || items.icon->empty()) return std::vector<std::string>{};
        return std::vector<std::string>{"--icon", *items.icon};
    }
    // Without an item the whole argument goes, so the program gets no empty string. Inside a
    // longer word only the code goes: "--file=%f" becomes "--file=".
    if ((word == "%f" || word == "%u") && !item) return std::vector<std::string>{};
    // A deprecated code standing alone leaves no argument behind.
    if (word.size() == 2 && word[0] == '%' && deprecatedCodes.find(word[1]) != std::string_view::npos) {
        return std::vector<std::string>{};
    }
    std::string text;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            text += word[i];
            continue;
        }
        if (i + 1 == word.size()) return std::unexpected(fmt::format("The argument \"{}\" ends with a lone \"%\".", word));
        // Stepping onto the code here consumes both characters, so "%%f" yields the text "%f" and
        // not an item.
        const char code = word[++i];
        switch (code) {
        case '%': text += '%'; break;
        case 'f':
        case 'u': text += item.value_or(""); break;
        case 'c': text += items.name; break;
        case 'k': text += items.entryFile.string(); break;
        // Lists and the icon stand only as whole arguments; inside one they add nothing.
        case 'F':
        case 'U':
        case 'i': break;
        default:
            if (!isKnownCode(code)) {
                return std::unexpected(fmt::format("The field code \"%{}\" is not one a desktop entry may use.", code));
            }
        }
    }
    // Inserted text is not scanned again: an item "/a b%f" stays one argument with its "%f"
    // intact.
    return std::vector<std::string>{std::move(text)};
}

}  // namespace

std::expected<std::vector<DesktopEntryExecWord>, std::string> splitDesktopEntryExec(std::string_view exec) {
    std::vector<DesktopEntryExecWord> words;
    std::size_t i = 0;
    while (i < exec.size()) {
        if (isBlank(exec[i])) {
            ++i;
            continue;
        }
        DesktopEntryExecWord word;
        if (exec[i] == '"') {
            word.quoted = true;
            bool closed = false;
            for (++i; i < exec.size(); ++i) {
                const char c = exec[i];
                if (c == '"') {
                    closed = true;
                    // The break skips the loop's own step, so the index must pass the closing
                    // quote here for the check below to see what follows it.
                    ++i;
                    break;
                }
                if (c == '\\') {
                    // A backslash at the very end has nothing to escape; leaving with `closed`
                    // still false reports it as a missing closing quote.
                    if (i + 1 == exec.size()) break;
                    const char escaped = exec[++i];
                    if (escaped != '"' && escaped != '`' && escaped != '$' && escaped != '\\') {
                        return std::unexpected(
                            fmt::format("The quoted argument escapes \"{}\", which needs no escape.", escaped));
                    }
                    word.text += escaped;
                } else {
                    word.text += c;
                }
            }
            if (!closed) return std::unexpected(std::string("A quoted argument has no closing quote."));
            // "\"a\" b" is two arguments, while "\"a\"b" is refused.
            if (i < exec.size() && !isBlank(exec[i])) {
                return std::unexpected(std::string("A quoted argument runs on into the next one."));
            }
        } else {
            while (i < exec.size() && !isBlank(exec[i])) {
                // A quote may only open an argument, so --name="a b" is refused. A backslash out
                // here is an ordinary character.
                if (exec[i] == '"') return std::unexpected(std::string("A quote stands inside an unquoted argument."));
                word.text += exec[i++];
            }
        }
        // Pushed even when the text is empty: a quoted "" is a real, empty argument.
        words.push_back(std::move(word));
    }
    return words;
}

std::expected<std::vector<std::vector<std::string>>, std::string> expandDesktopEntryExec(
    std::string_view exec, const DesktopEntryLaunchItems& items) {
    const auto words = splitDesktopEntryExec(exec);
    if (!words) return std::unexpected(words.error());
    if (words->empty()) return std::unexpected(std::string("The command names no program."));

    ItemUse use;
    for (const auto& word : *words) {
        if (word.quoted) continue;
        for (std::size_t i = 0; i + 1 < word.text.size(); ++i) {
            if (word.text[i] != '%') continue;
            // Steps over the code as the expansion does; otherwise the second "%" of "%%f" would
            // be read as the start of "%f".
            const char code = word.text[++i];
            if (code == 'f' || code == 'u') use.single = true;
            if (code == 'F' || code == 'U') use.list = true;
            if (code == 'f' || code == 'F') use.files = true;
        }
    }
    // One choice serves the whole value: a single "%f" or "%F" makes "%u" and "%U" beside it take
    // local paths too.
    const std::vector<std::string> listItems = use.files ? filesOf(items.urls) : items.urls;

    // One program per item for a single-item code; one program otherwise.
    std::vector<std::optional<std::string>> runs;
    // Three files give three programs for "app %f" but one for "app %F". When both kinds occur the
    // list wins, and the single code takes the first item.
    if (use.single && !use.list && listItems.size() > 1) {
        for (const auto& item : listItems) runs.emplace_back(item);
    } else {
        // There is always at least one run, so an app given no usable item still starts, just
        // without one.
        runs.emplace_back(listItems.empty() ? std::nullopt : std::optional<std::string>(listItems.front()));
    }

    std::vector<std::vector<std::string>> commands;
    for (const auto& item : runs) {
        std::vector<std::string> arguments;
        for (const auto& word : *words) {
            if (word.quoted) {
                std::string text;
                // Only the pair "%%" shrinks: "50%%" becomes "50%", while "%f" or a lone "%" stays
                // as written and is no error here.
                for (std::size_t i = 0; i < word.text.size(); ++i) {
                    text += word.text[i];
                    if (word.text[i] == '%' && i + 1 < word.text.size() && word.text[i + 1] == '%') ++i;
                }
                arguments.push_back(std::move(text));
                continue;
            }
            auto expanded = expandWord(word.text, items, listItems, item);
            if (!expanded) return std::unexpected(expanded.error());
            for (auto& argument : *expanded) arguments.push_back(std::move(argument));
        }
        // Checked after expansion, since a first word can be a quoted "" or a code that vanished
        // and left nothing.
        if (arguments.empty() || arguments.front().empty()) {
            return std::unexpected(std::string("The command names no program."));
        }
        commands.push_back(std::move(arguments));
    }
    return commands;
}

}  // namespace torvane::os
