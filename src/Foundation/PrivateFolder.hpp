#pragma once

#include <filesystem>
#include <system_error>

namespace torvane {

// Where the program keeps what is the user's alone (its support folder with the log, the defaults
// and the diagnostic reports: window titles, app names, paths), nobody else may look. These make
// a folder and its files owner-only, and tighten what an earlier version left readable.

// Creates `folder` with the folders missing on the way to it, each readable by its owner only (as
// XDG asks of the folders it names), and takes group and other permissions off the folder itself
// when it already exists with them. Only a folder of this user is changed, never through a link.
// False with `error` when there is no folder at the end.
bool makePrivateFolder(const std::filesystem::path& folder, std::error_code& error);

// Takes group and other permissions off a regular file of this user; anything else (a link, a
// folder, someone else's file, nothing at all) is left as it is.
void keepFileToOwner(const std::filesystem::path& file);

}  // namespace torvane
