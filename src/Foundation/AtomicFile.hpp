#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string_view>

#include "Foundation/RegularFile.hpp"

namespace torvane {

// Writes the bytes into a temporary file of this write's own beside `target`
// ("<name>.tmp-<random>", created exclusively and locked while it is filled), flushes them to
// disk and renames that file over the target, so a reader (or a crash) sees the old file or the
// new one, never a mix, even while another process saves the same file. Temporary files left
// by writes that died are removed first; one that another writer still holds is left alone.
// Missing parent folders are created. When `target` is a link to a regular file, that file is
// replaced and the link stays. A folder, a named pipe, a device or a link that leads nowhere at
// `target` is refused and left as it is. Throws `FileWriteError` on any failure, after removing
// the temporary file.
void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// As above, with the contents streamed by `produce`. An exception thrown by `produce` abandons the
// write: the target stays as it was and the exception is reported as a `FileWriteError` (with the
// original exception nested).
void writeFileAtomically(const std::filesystem::path& target,
                         const std::function<void(std::ostream&)>& produce);

}  // namespace torvane
