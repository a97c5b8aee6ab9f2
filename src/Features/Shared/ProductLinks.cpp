/*
 * Hands out values fixed when the program is compiled, so changing an address or the handle takes
 * a rebuild.
 */
#include "Features/Shared/ProductLinks.hpp"

namespace torvane {

std::string_view ProductLinks::webServiceURL() { return TORVANE_WEB_SERVICE_URL; }
std::string_view ProductLinks::xShareURL() { return TORVANE_X_SHARE_URL; }
std::string_view ProductLinks::mastodonShareURL() { return TORVANE_MASTODON_SHARE_URL; }
std::string_view ProductLinks::socialHandle() { return TORVANE_SOCIAL_HANDLE; }

}  // namespace torvane
