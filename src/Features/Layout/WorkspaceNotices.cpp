/*
 * Localizes a warning once and hands that same string to both the host's action summary and the
 * notice on screen, so their wording cannot differ; the summary is set before the notice is
 * presented.
 */
#include "Features/Layout/WorkspaceNotices.hpp"

#include <string>

#include "Foundation/Localization.hpp"

namespace torvane {

void presentWorkspaceWarning(WorkspaceSwitchingHost& host, TransientNoticePresenting& presenter, std::string_view summary,
                             std::string_view symbol, TransientNoticeDisplayDuration duration) {
    const std::string text = localized(summary);
    host.setLastActionSummary(text);
    presenter.present(TransientShortcutNoticeContent{text, {}, TransientShortcutNoticeHighlightLayout::trailing,
                                                     TransientShortcutNoticeRole::warning(std::string(symbol))},
                      duration, std::nullopt);
}

}  // namespace torvane
