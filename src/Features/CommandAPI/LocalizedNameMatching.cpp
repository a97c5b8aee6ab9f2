/*
 * Tests whether a name equals or contains a text, with case ignored as the user's language does,
 * through the localized comparisons of Foundation.
 */
#include "Features/CommandAPI/LocalizedNameMatching.hpp"

#include "Foundation/LocalizedComparison.hpp"
#include "Foundation/LocalizedContainment.hpp"

namespace torvane {

bool localizedNameMatches(std::string_view name, std::string_view text, LocalizedNameTest test) {
    // The order of the arguments matters for `contains`: `name` is searched for `text`, not the
    // reverse.
    return test == LocalizedNameTest::equal ? localizedCaseInsensitiveCompare(name, text) == 0
                                            : localizedCaseInsensitiveContains(name, text);
}

}  // namespace torvane
