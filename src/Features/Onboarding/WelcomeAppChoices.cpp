/*
 * Turns snapshots of installed and running apps into the three lists of an app picker. `lists`
 * filters and sorts the installed apps first, and both other lists draw from that result, so an
 * app dropped there can be neither open nor suggested. Running apps are matched to installed ones
 * by identity, and a fixed table of identifiers yields the suggestions. `id()` is the key that
 * removes duplicates within the open and suggested lists and keeps an open app from being
 * suggested too. No state is kept between calls except the table, which doesn't change once built.
 */
#include "Features/Onboarding/WelcomeAppChoices.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "Foundation/LocalizedComparison.hpp"

namespace torvane::welcomeAppChoices {

namespace {

// Two missing URLs do not count as equal: without a path on both sides there is nothing to match.
// Both sides are standardized, so the raw spellings need not be identical.
bool samePath(const std::optional<FileURL>& left, const std::optional<FileURL>& right) {
    return left && right && left->standardized().path() == right->standardized().path();
}

// Whether the running app is the installed one, by the installed app's identity.
bool isRunningCopy(const InstalledAppSnapshot& app, const RunningAppSnapshot& running) {
    // The order matters: an app identified by its bundle URL is decided by the path alone, even
    // when it also has an identifier that a different copy may share.
    if (app.usesBundleURLForIdentity) return samePath(app.bundleURL, running.bundleURL);
    // A running app without an identifier compares unequal here, and its name is not tried
    // instead.
    if (app.bundleIdentifier) return running.bundleIdentifier == app.bundleIdentifier;
    // Names count only when neither side has an identifier, so a running app with one is never
    // matched by its name.
    return !running.bundleIdentifier && running.localizedName == app.localizedName;
}

}  // namespace

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. The views point at string literals and own nothing; views of temporary strings would
// dangle here.
const std::vector<std::vector<std::string_view>>& suggestedAppIdentifiers() {
    static const std::vector<std::vector<std::string_view>> rows{
        {"org.gnome.Nautilus", "nautilus"},
        {"org.kde.dolphin"},
        {"firefox", "org.mozilla.firefox", "firefox-esr"},
        {"google-chrome", "com.google.Chrome"},
        {"chromium", "chromium-browser", "org.chromium.Chromium"},
        {"brave-browser", "com.brave.Browser"},
        {"microsoft-edge", "com.microsoft.Edge"},
        {"vivaldi-stable", "com.vivaldi.Vivaldi"},
        {"thunderbird", "org.mozilla.Thunderbird"},
        {"org.gnome.Evolution"},
        {"org.kde.kmail2"},
        {"org.gnome.Calendar"},
        {"org.gnome.Geary"},
        {"slack", "com.slack.Slack"},
        {"discord", "com.discordapp.Discord"},
        {"teams-for-linux", "com.github.IsmaelMartinez.teams_for_linux"},
        {"signal-desktop", "org.signal.Signal"},
        {"org.telegram.desktop"},
        {"zoom", "us.zoom.Zoom"},
        {"notion-app", "notion-app-enhanced"},
        {"obsidian", "md.obsidian.Obsidian"},
        {"org.gnome.Todo", "io.github.alainm23.planify"},
        {"org.gnome.Terminal"},
        {"org.gnome.Console"},
        {"org.kde.konsole"},
        {"com.mitchellh.ghostty"},
        {"Alacritty", "org.alacritty.Alacritty"},
        {"kitty"},
        {"org.wezfurlong.wezterm"},
        {"code", "com.visualstudio.code"},
        {"codium", "com.vscodium.codium"},
        {"dev.zed.Zed", "zed"},
        {"sublime_text", "com.sublimetext.three"},
        {"org.gnome.TextEditor", "org.gnome.gedit"},
        {"org.kde.kate"},
        {"jetbrains-idea", "jetbrains-idea-ce", "com.jetbrains.IntelliJ-IDEA-Community"},
        {"spotify", "com.spotify.Client"},
        {"org.gnome.Music", "rhythmbox", "org.gnome.Rhythmbox3"},
        {"figma-linux", "io.github.Figma_Linux.figma_linux"},
        {"org.inkscape.Inkscape", "inkscape"},
        {"gimp", "org.gimp.GIMP"},
        {"libreoffice-writer", "org.libreoffice.LibreOffice.writer"},
        {"libreoffice-calc", "org.libreoffice.LibreOffice.calc"},
        {"libreoffice-impress", "org.libreoffice.LibreOffice.impress"},
        {"1password"},
        {"com.bitwarden.desktop", "bitwarden"},
        {"org.keepassxc.KeePassXC"},
    };
    return rows;
}

std::vector<InstalledAppSnapshot> searchableApps(const std::vector<InstalledAppSnapshot>& installed) {
    std::vector<InstalledAppSnapshot> apps;
    for (const auto& app : installed) {
        // The presence test must come first, because the prefix test dereferences the optional. A
        // prefix match, rather than equality, is what excludes identifiers with a suffix after it.
        if (app.bundleIdentifier && !app.bundleIdentifier->starts_with(ownAppPrefix)) apps.push_back(app);
    }
    std::ranges::stable_sort(apps, [](const InstalledAppSnapshot& left, const InstalledAppSnapshot& right) {
        const int order = localizedCaseInsensitiveCompare(left.localizedName, right.localizedName);
        if (order != 0) return order < 0;
        // Apps whose names compare equal, for example differing only in case, are ordered by
        // identity, so the result doesn't depend on the order of the input. Only apps with equal
        // ids too keep their input order.
        return left.id() < right.id();
    });
    return apps;
}

std::vector<InstalledAppSnapshot> openAppChoices(const std::vector<InstalledAppSnapshot>& installed,
                                                 const std::vector<RunningAppSnapshot>& running, std::size_t limit) {
    // Filtered here as well, so a caller may pass the raw installed list. `lists` passes one
    // already filtered, for which this changes nothing.
    const auto searchable = searchableApps(installed);
    std::vector<InstalledAppSnapshot> open;
    std::set<std::string> taken;
    for (const auto& app : running) {
        // Checked before each app is added, so a limit of 0 gives an empty list.
        if (open.size() >= limit) break;
        const auto found = std::ranges::find_if(searchable, [&](const InstalledAppSnapshot& candidate) {
            return isRunningCopy(candidate, app);
        });
        // Two processes of one app find the same installed entry; the second insert fails, so it
        // is skipped and uses none of the limit.
        if (found != searchable.end() && taken.insert(found->id()).second) open.push_back(*found);
    }
    return open;
}

std::vector<InstalledAppSnapshot> suggestedAppCandidates(const std::vector<InstalledAppSnapshot>& apps) {
    // The transparent `std::less<>` lets `find` take a `string_view` without building a string.
    // The map holds pointers into `apps`, so it must not outlive that vector.
    std::map<std::string, const InstalledAppSnapshot*, std::less<>> byIdentifier;
    for (const auto& app : apps) {
        // `try_emplace` keeps the first app when several share an identifier; in a sorted list
        // that is the one sorted first.
        if (app.bundleIdentifier) byIdentifier.try_emplace(*app.bundleIdentifier, &app);
    }
    std::vector<InstalledAppSnapshot> candidates;
    std::set<std::string> taken;
    for (const auto& row : suggestedAppIdentifiers()) {
        for (const auto identifier : row) {
            const auto found = byIdentifier.find(identifier);
            if (found == byIdentifier.end()) continue;
            if (taken.insert(found->second->id()).second) candidates.push_back(*found->second);
            // The row ends at its first installed identifier, even if that app was already taken.
            // With both `org.mozilla.firefox` and `firefox-esr` installed but not `firefox`, only
            // the former is suggested.
            break;
        }
    }
    return candidates;
}

Lists lists(const std::vector<InstalledAppSnapshot>& installed, const std::vector<RunningAppSnapshot>& running) {
    Lists result;
    result.searchable = searchableApps(installed);
    result.open = openAppChoices(result.searchable, running, 6);
    // Depends on the open list, which must therefore be filled first. Two open apps leave room for
    // 4 suggestions, none for 8.
    const std::size_t limit = result.open.empty() ? 8 : 4;
    std::set<std::string> open;
    for (const auto& app : result.open) open.insert(app.id());
    for (auto& app : suggestedAppCandidates(result.searchable)) {
        if (result.suggested.size() >= limit) break;
        // Open apps are passed over without counting towards the limit, so later rows of the table
        // fill their places. Moving is fine because the candidates are copies in a temporary
        // vector.
        if (!open.contains(app.id())) result.suggested.push_back(std::move(app));
    }
    return result;
}

}  // namespace torvane::welcomeAppChoices
