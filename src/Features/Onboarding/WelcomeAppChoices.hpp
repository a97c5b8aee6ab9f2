#pragma once

#include <string_view>
#include <vector>

#include "Platform/Applications/InstalledAppSnapshot.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"

namespace torvane {

// The first-shortcut practice's app picker: every app it can search, the apps open now, and a few
// well-known apps to suggest. Pure functions over the catalog's snapshots; the program's own app
// (every build variant) and apps without a desktop-entry id, which cannot take a shortcut, are
// never offered.
namespace welcomeAppChoices {

// Every build variant's identifier begins with it.
inline constexpr std::string_view ownAppPrefix = "dev.brandvik.Torvane";

// Well-known apps, one row each, named by the desktop-entry ids they install under, tried in order
// (the distribution's package first, then the Flatpak).
const std::vector<std::vector<std::string_view>>& suggestedAppIdentifiers();

// The apps that can take a shortcut, by name (ignoring case, by the current locale's rules), then by
// identity key.
std::vector<InstalledAppSnapshot> searchableApps(const std::vector<InstalledAppSnapshot>& installed);
// The searchable apps that run, in the order of the running list, each once, at most `limit`.
std::vector<InstalledAppSnapshot> openAppChoices(const std::vector<InstalledAppSnapshot>& installed,
                                                 const std::vector<RunningAppSnapshot>& running, std::size_t limit);
// Of `apps`, the first installed app of each row of the table, in table order, each once.
std::vector<InstalledAppSnapshot> suggestedAppCandidates(const std::vector<InstalledAppSnapshot>& apps);

struct Lists {
    std::vector<InstalledAppSnapshot> searchable;
    std::vector<InstalledAppSnapshot> open;
    std::vector<InstalledAppSnapshot> suggested;

    bool operator==(const Lists&) const = default;
};
// The picker's three lists: up to 6 open apps, and up to 4 suggestions not among them (8 when no
// app is open).
Lists lists(const std::vector<InstalledAppSnapshot>& installed, const std::vector<RunningAppSnapshot>& running);

}  // namespace welcomeAppChoices

}  // namespace torvane
