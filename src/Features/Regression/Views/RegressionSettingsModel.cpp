/*
 * Backs the regression page: it turns the harness's catalog, run state and reports into Qt maps,
 * lists and strings, and passes the page's commands on to the harness. Without a harness, mocked
 * cases and run state are shown instead, and the commands to run, stop or reveal do nothing. A run
 * goes through start(), and its report comes back to runFinished(), which stores it with its view
 * values. Saving takes two calls in order: exportReport() prepares the JSON, then saveReport()
 * writes it. Run and export errors are held apart but share one signal, alertsChanged().
 */
#include "Features/Regression/Views/RegressionSettingsModel.hpp"

#include <algorithm>

#include "Features/Regression/Views/RegressionCaseSections.hpp"
#include "Features/Regression/Views/RegressionExpectationDiagrams.hpp"
#include "Features/Regression/Views/RegressionPresentation.hpp"
#include "Features/Regression/Views/RegressionReportArchive.hpp"
#include "Features/Shared/Views/QtText.hpp"
#include "Foundation/AtomicFile.hpp"
#include "OS/AccessibilityAnnouncer.hpp"
#include "Settings/RawValueEnum.hpp"

namespace torvane {

namespace {

// Tints reach the view as names, so these strings are a contract with it: a renamed one has to
// change on both sides.
QString regressionTintName(RegressionTint tint) {
    switch (tint) {
    case RegressionTint::accent: return QStringLiteral("accent");
    case RegressionTint::secondary: return QStringLiteral("secondary");
    case RegressionTint::orange: return QStringLiteral("orange");
    case RegressionTint::green: return QStringLiteral("green");
    case RegressionTint::red: return QStringLiteral("red");
    }
    return QStringLiteral("secondary");
}

QVariantMap caseBadgeValues(const RegressionCaseBadge& badge) {
    return {{"title", qText(badge.title)}, {"symbol", qText(badge.systemImage)}, {"tint", regressionTintName(badge.tint)}};
}

QVariantList stepValues(const RegressionCase& regressionCase) {
    QVariantList steps;
    const auto items = RegressionReplayStepItem::items(regressionCase.replay);
    // The list is kept in a local because each step is compared with its last item to set
    // "isLast". items.back() is evaluated only inside the loop, so a replay without steps never
    // reaches it and gives an empty list.
    for (const auto& item : items) {
        const auto description = RegressionReplayStepDescription::of(item.step, item.defaultPressMilliseconds);
        steps.push_back(QVariantMap{{"number", item.number},
                                    {"caption", QStringLiteral("Step %1").arg(item.number)},
                                    {"symbol", qText(description.symbol)},
                                    {"tint", regressionTintName(description.tint)},
                                    {"circleOpacity", description.circleOpacity},
                                    {"emphasised", description.emphasisedText},
                                    {"text", qText(description.plainText)},
                                    {"richText", qText(description.richText)},
                                    {"isLast", item.id == items.back().id}});
    }
    return steps;
}

QVariantList preparationValues(const RegressionCase& regressionCase) {
    QVariantList preparations;
    for (const auto& preparation : regressionCase.preparations) {
        const auto row = RegressionFixturePreparationRow::of(preparation);
        QVariantList windows;
        for (const auto& window : row.windows) {
            // Badges are gathered twice: as maps to draw, and as bare titles for the accessible
            // name. A window "a" with badges titled "x" and "y" is named "a, x, y"; without badges
            // the name is just "a", with no trailing comma.
            QVariantList badges;
            QStringList badgeTitles;
            for (const auto& badge : window.badges) {
                badges.push_back(caseBadgeValues(badge));
                badgeTitles.push_back(qText(badge.title));
            }
            windows.push_back(QVariantMap{{"id", qText(window.id)},
                                          {"badges", badges},
                                          {"accessibleName", QStringList{qText(window.id)}.join(", ") +
                                                                 (badgeTitles.isEmpty() ? QString() : ", " + badgeTitles.join(", "))}});
        }
        preparations.push_back(QVariantMap{{"application", qText(row.applicationName)},
                                           {"windows", windows},
                                           {"activates", row.activatesApplication}});
    }
    return preparations;
}

// The origin is read through minX() and minY() but the extent straight from size, so the four keys
// describe the rectangle from its least corner.
QVariantMap rectValues(const Rect& rect) {
    return {{"x", rect.minX()}, {"y", rect.minY()}, {"width", rect.size.width}, {"height", rect.size.height}};
}

// One map for each expected window, in the section's order. The active badge, frame and screen are
// optional, so their keys "activeBadge", "frame" and "screen" exist only when the expectation
// names them.
QVariantList expectationWindowValues(const RegressionCaseExpectationsSection& section) {
    QVariantList windows;
    for (const auto& window : section.windows) {
        QVariantList badges;
        for (const auto& badge : window.badges) {
            badges.push_back(QVariantMap{{"title", qText(badge.title)}, {"expected", badge.expected}});
        }
        // The three "has" flags are written for every window, so the view can test them before it
        // reads a key that may be absent.
        QVariantMap values{{"application", qText(window.applicationName)},
                           {"windowID", qText(window.windowID)},
                           {"badges", badges},
                           {"hasActiveBadge", window.activeBadge.has_value()},
                           {"hasFrame", window.frame.has_value()},
                           {"hasScreen", window.screen.has_value()}};
        if (window.activeBadge) values.insert("activeBadge", caseBadgeValues(*window.activeBadge));
        // The diagram helpers take the frame itself, not an optional, so they are called only
        // inside this check; the same holds for the screen below.
        if (window.frame) {
            values.insert("frame", QVariantMap{
                                       {"placement", rectValues(RegressionExpectationDiagrams::framePlacementInTile(*window.frame))},
                                       {"captionSymbol", qText(RegressionExpectationDiagrams::frameCaptionSymbol(*window.frame))},
                                       {"captionTitle", qText(RegressionExpectationDiagrams::frameCaptionTitle(*window.frame))},
                                       {"overlaySymbol", qText(RegressionExpectationDiagrams::frameOverlaySymbol(*window.frame))},
                                   });
        }
        if (window.screen) {
            QVariantList tiles;
            for (const auto& tile : RegressionExpectationDiagrams::displayTiles(*window.screen)) {
                tiles.push_back(QVariantMap{{"label", qText(tile.label)}, {"highlighted", tile.highlighted}});
            }
            values.insert("screen", QVariantMap{
                                        {"tiles", tiles},
                                        {"captionSymbol", qText(RegressionExpectationDiagrams::screenCaptionSymbol(*window.screen))},
                                        {"captionTitle", qText(RegressionExpectationDiagrams::screenCaptionTitle(*window.screen))},
                                    });
        }
        windows.push_back(values);
    }
    return windows;
}

}  // namespace

RegressionSettingsModel::RegressionSettingsModel(RegressionSettingsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    // Reads services_ and not the parameter, which was moved from in the initialiser list. The
    // callback captures a bare this, so the result of observeRunState is kept in a member beside
    // the state it reports on. Every run state notice becomes a plain changed(), and the view then
    // reads the values again.
    if (auto* harness = services_.harness) {
        subscriptions_ = harness->observeRunState([this] { Q_EMIT changed(); });
    }
}

// A harness has the last word here: the mocked flag counts only when there is none, even if it was
// set.
bool RegressionSettingsModel::isRunning() const {
    return services_.harness ? services_.harness->isRunning() : mockedIsRunning_;
}

// The harness's title comes first. If it has none, or there is no harness, the mocked title is
// used, and after that an empty string.
QString RegressionSettingsModel::runningCaseTitle() const {
    if (services_.harness) {
        if (const auto title = services_.harness->runningCaseTitle()) return qText(*title);
    }
    return mockedRunningCaseTitle_ ? qText(*mockedRunningCaseTitle_) : QString();
}

QVariantMap RegressionSettingsModel::summary() const {
    // Looks in the same places as runningCaseTitle(), so the running texts below have a title to
    // append. The choice rests on a title being present and not on isRunning(): a run that has no
    // title yet still shows the ready texts.
    const bool hasTitle = services_.harness ? services_.harness->runningCaseTitle().has_value() || mockedRunningCaseTitle_
                                            : mockedRunningCaseTitle_.has_value();
    if (!hasTitle) {
        return {{"isRunning", false},
                {"symbol", QStringLiteral("play.circle")},
                {"title", QStringLiteral("Ready to run regression tests")},
                {"subtitle", QStringLiteral("Run production shortcut flows against deterministic fixture apps and verify their "
                                            "actual window state.")}};
    }
    return {{"isRunning", true},
            {"symbol", QStringLiteral("progress.indicator")},
            {"title", QStringLiteral("Regression is running\u2026")},
            {"subtitle", QStringLiteral("Running: ") + runningCaseTitle()}};
}

// Returns copies, so a caller's list stays valid whatever later happens to the catalog or the
// mocked cases. A harness may have no catalog; that reads as no cases.
std::vector<RegressionCase> RegressionSettingsModel::cases() const {
    if (!services_.harness) return mockedCases_;
    const auto* catalog = services_.harness->catalog();
    return catalog ? catalog->cases : std::vector<RegressionCase>{};
}

std::vector<RegressionCategory> RegressionSettingsModel::categoryList() const {
    if (services_.harness) {
        const auto* catalog = services_.harness->catalog();
        return catalog ? catalog->categories() : std::vector<RegressionCategory>{};
    }
    std::vector<RegressionCategory> categories;
    // Walks the enumerators instead of the cases, so each category appears at most once and in the
    // enumeration's order, however the mocked cases are arranged. Three cases in two categories
    // give two entries, and categories without a case are left out.
    for (const auto category : EnumCases<RegressionCategory>::all) {
        if (std::ranges::any_of(mockedCases_, [category](const auto& entry) { return entry.category == category; })) {
            categories.push_back(category);
        }
    }
    return categories;
}

std::vector<RegressionCase> RegressionSettingsModel::cases(RegressionCategory category) const {
    if (services_.harness) {
        const auto* catalog = services_.harness->catalog();
        return catalog ? catalog->casesIn(category) : std::vector<RegressionCase>{};
    }
    std::vector<RegressionCase> inCategory;
    // Copying keeps the mocked cases in the order they were set.
    std::ranges::copy_if(mockedCases_, std::back_inserter(inCategory), [category](const auto& entry) { return entry.category == category; });
    return inCategory;
}

// Built afresh on each call from categoryList() and cases(category), so it needs no cache to be
// cleared when the catalog or the mocked cases change. The "id" is the raw value that
// runCategory() turns back into a category.
QVariantList RegressionSettingsModel::categories() const {
    QVariantList categories;
    for (const auto category : categoryList()) {
        QVariantList caseRows;
        for (const auto& entry : cases(category)) caseRows.push_back(QVariantMap{{"id", qText(entry.id)}, {"title", qText(entry.title)}});
        categories.push_back(QVariantMap{{"id", qText(rawValue(category))},
                                         {"title", qText(title(category))},
                                         {"symbol", qText(regressionCategorySystemImage(category))},
                                         {"cases", caseRows}});
    }
    return categories;
}

QStringList RegressionSettingsModel::terminalLines() const {
    QStringList lines;
    for (const auto& line : regressionTerminalLines(services_.commandLineToolName)) lines.push_back(qText(line));
    return lines;
}

// With no message held, as before a first failure or after dismissRunError(), this gives the
// general sentence and not an empty text.
QString RegressionSettingsModel::runErrorMessage() const {
    return qText(runErrorMessage_.value_or("The regression could not be started."));
}

QString RegressionSettingsModel::exportErrorMessage() const {
    return qText(exportErrorMessage_.value_or("The report could not be written."));
}

void RegressionSettingsModel::setMockedCases(std::vector<RegressionCase> cases) {
    // Setting an equal value emits nothing, so a view that writes back what it has just read does
    // not set off another round of updates. The comparison has to come before the move.
    if (cases == mockedCases_) return;
    mockedCases_ = std::move(cases);
    Q_EMIT changed();
}

void RegressionSettingsModel::setMockedIsRunning(bool running) {
    if (running == mockedIsRunning_) return;
    mockedIsRunning_ = running;
    Q_EMIT changed();
}

// Passing no title clears the mocked one, which takes summary() back to its ready texts unless the
// harness supplies a title.
void RegressionSettingsModel::setMockedRunningCaseTitle(std::optional<std::string> title) {
    if (title == mockedRunningCaseTitle_) return;
    mockedRunningCaseTitle_ = std::move(title);
    Q_EMIT changed();
}

void RegressionSettingsModel::runAll() {
    // start() dereferences the harness without a check, so each of the three run methods returns
    // here first when there is none.
    if (!services_.harness) return;
    start(cases());
}

void RegressionSettingsModel::runCategory(const QString& categoryID) {
    if (!services_.harness) return;
    const auto category = fromRawValue<RegressionCategory>(categoryID.toStdString());
    // An id that names no category is passed on as an empty list, which leaves the answer to the
    // harness instead of ignoring the request silently.
    start(category ? cases(*category) : std::vector<RegressionCase>{});
}

void RegressionSettingsModel::runCase(const QString& caseID) {
    if (!services_.harness) return;
    const auto* found = caseWithID(caseID);
    // The case is copied into the list, so the pointer from caseWithID() is not needed once the
    // run has started. An unknown id becomes an empty list, as in runCategory().
    start(found ? std::vector<RegressionCase>{*found} : std::vector<RegressionCase>{});
}

void RegressionSettingsModel::stop() {
    if (services_.harness) services_.harness->stop();
}

// Needs a harness. There are two ways back: a refusal is returned at once and becomes the run
// error, while a report arrives later through the completion. Failed cases are part of a report,
// so they go to runFinished() and raise no run error.
void RegressionSettingsModel::start(std::vector<RegressionCase> cases) {
    // The completion may come after the page (and this model) are gone: it then does nothing.
    auto failure = services_.harness->start(std::move(cases), [this, alive = std::weak_ptr<bool>(alive_)](auto report) {
        // The completion holds only a weak pointer, so it does not keep alive_ in existence; a
        // failed lock means that this must not be touched.
        if (alive.lock()) runFinished(std::move(report));
    });
    if (failure) {
        runErrorMessage_ = failure->message;
        Q_EMIT alertsChanged();
    }
}

void RegressionSettingsModel::runFinished(TorvaneRegressionReportPayload report) {
    // The view values are made first, because the next line moves the report away. Both are in
    // place before reportChanged() is emitted, so a listener sees them agree.
    reportValues_ = reportValues(report);
    presentedReport_ = std::move(report);
    // These bytes belong to the report shown before. Left in place, they would let saveReport()
    // write the old run under the new one's name until the next export.
    exportData_.reset();
    Q_EMIT reportChanged();
    if (services_.announcer) {
        // Worded from the stored report, since the parameter was moved from above.
        services_.announcer->announce(regressionRunAnnouncement(*presentedReport_), regressionRunAnnouncementPriority);
    }
}

// The pointer leads into the harness's catalog or into mockedCases_, so use it at once and do not
// store it: setMockedCases(), for one, replaces the list it points into. Null means that the id is
// unknown or that there is no catalog.
const RegressionCase* RegressionSettingsModel::caseWithID(const QString& caseID) const {
    if (services_.harness) {
        const auto* catalog = services_.harness->catalog();
        return catalog ? catalog->caseWithID(caseID.toStdString()) : nullptr;
    }
    const auto found = std::ranges::find(mockedCases_, caseID.toStdString(), &RegressionCase::id);
    return found == mockedCases_.end() ? nullptr : &*found;
}

// Takes a snapshot of one case for the detail page. It does not follow later changes to the
// catalog or the mocked cases; openCase() has to be called again for that. An unknown id empties
// the page's values, so the case opened before does not linger.
void RegressionSettingsModel::openCase(const QString& caseID) {
    const auto* found = caseWithID(caseID);
    if (!found) {
        detail_.clear();
        Q_EMIT detailChanged();
        return;
    }
    const auto& regressionCase = *found;
    // Worked out once and used three times below: for the activation order, the flag about
    // unasserted windows and the window list.
    const auto expectations = RegressionCaseExpectationsSection::of(regressionCase.expectations);
    QVariantList settingsRows;
    for (const auto& row : RegressionSettingsOverridesView::rows(regressionCase.settings, services_.shortcutNaming)) {
        settingsRows.push_back(QVariantMap{{"title", qText(row.title)}, {"value", qText(row.value)}});
    }
    // The map is assigned whole before the signal, so a listener never sees half of a case. A
    // missing description or activation order becomes an empty string, which keeps every key
    // present.
    detail_ = QVariantMap{
        {"id", qText(regressionCase.id)},
        {"title", qText(regressionCase.title)},
        {"categoryTitle", qText(title(regressionCase.category))},
        {"categorySymbol", qText(regressionCategorySystemImage(regressionCase.category))},
        {"description", qText(regressionCase.replay.description.value_or(""))},
        {"preparations", preparationValues(regressionCase)},
        {"showsSettings", RegressionSettingsOverridesView::hasVisibleOverrides(regressionCase.settings)},
        {"settingsRows", settingsRows},
        {"steps", stepValues(regressionCase)},
        {"activationOrder", qText(expectations.activationOrder.value_or(""))},
        {"preservesUnassertedWindows", expectations.preservesUnassertedWindows},
        {"expectedWindows", expectationWindowValues(expectations)},
        {"replaySource", qText(regressionCase.replaySource)},
    };
    Q_EMIT detailChanged();
}

void RegressionSettingsModel::revealCase(const QString& caseID) {
    // Mocked cases are never revealed, since both a harness and a reveal function are required. An
    // unknown id does nothing.
    if (!services_.harness || !services_.revealFile) return;
    if (const auto* found = caseWithID(caseID)) services_.revealFile(found->replayURL);
}

// A second call returns early and emits nothing. The exported bytes are left alone, so a save
// whose file is chosen after the sheet has closed can still be written, though proposedFileName()
// is empty by then.
void RegressionSettingsModel::dismissReport() {
    if (!presentedReport_) return;
    presentedReport_.reset();
    reportValues_.clear();
    Q_EMIT reportChanged();
}

void RegressionSettingsModel::dismissRunError() {
    if (!runErrorMessage_) return;
    runErrorMessage_.reset();
    Q_EMIT alertsChanged();
}

QVariantMap RegressionSettingsModel::reportValues(const TorvaneRegressionReportPayload& report) const {
    const auto summary = RegressionReportSummary::of(report);
    // Fetched once before the loop because cases() copies the whole list. Titles therefore come
    // from the cases known when the run ends; a result whose case is not among them shows its id.
    const auto knownCases = cases();
    QVariantList results;
    for (const auto& result : report.results) {
        QVariantList mismatches;
        // Evidence is optional. Without it the result still gets a "mismatches" key, holding an
        // empty list.
        if (result.evidence) {
            for (const auto& mismatch : result.evidence->mismatches) {
                mismatches.push_back(QVariantMap{{"field", qText(mismatch.field)},
                                                 {"expected", QStringLiteral("Expected: ") + qText(mismatch.expected)},
                                                 {"actual", QStringLiteral("Actual: ") + qText(mismatch.actual)}});
            }
        }
        results.push_back(QVariantMap{{"caseID", qText(result.caseID)},
                                      {"title", qText(regressionResultTitle(result, knownCases))},
                                      {"passed", result.passed},
                                      {"message", qText(result.message)},
                                      {"duration", qText(regressionDurationText(result.durationMilliseconds))},
                                      {"mismatches", mismatches}});
    }
    return {{"id", qText(report.id)},
            {"outcome", qText(rawValue(report.outcome))},
            {"symbol", qText(summary.symbol)},
            {"tint", qText(summary.tint)},
            {"headline", qText(summary.headline)},
            {"detail", qText(summary.detail)},
            {"caseCount", qText(regressionCaseCountText(report))},
            {"duration", qText(regressionTotalDurationText(report))},
            {"results", results}};
}

// First half of saving: encodes the report in memory, and true means that saveReport() has
// something to write. An encoding error, such as a number that is not finite, thus shows up before
// any file is touched.
bool RegressionSettingsModel::exportReport() {
    if (!presentedReport_) return false;
    try {
        exportData_ = RegressionReportArchive::make(*presentedReport_, cases(), services_.now()).jsonData();
        return true;
    } catch (const std::exception& error) {
        // Drops the bytes of an earlier successful export, so that saveReport() cannot write them
        // after this attempt has failed.
        exportData_.reset();
        exportErrorMessage_ = error.what();
        Q_EMIT alertsChanged();
        return false;
    }
}

// For a report id "1234567890" this gives "Torvane Regression 12345678.json"; with no report shown
// it is empty.
QString RegressionSettingsModel::proposedFileName() const {
    return presentedReport_ ? qText(regressionReportFileName(*presentedReport_)) + QStringLiteral(".json") : QString();
}

void RegressionSettingsModel::saveReport(const QUrl& file) {
    // Nothing happens unless exportReport() succeeded first. The bytes are kept after writing,
    // whether it worked or not, so the same export can be saved again to another place.
    if (!exportData_) return;
    try {
        // For a URL that is not a local file, toLocalFile() gives an empty path. Throwing here
        // sends the case through the same handler as a failed write, with a message the user can
        // act on.
        if (!file.isLocalFile()) throw std::runtime_error("Reports can only be saved to a local folder.");
        writeFileAtomically(std::filesystem::path(file.toLocalFile().toStdString()), *exportData_);
    } catch (const std::exception& error) {
        exportErrorMessage_ = error.what();
        Q_EMIT alertsChanged();
    }
}

// Clears only the message. After a failed write the exported bytes are still held, so saveReport()
// can be called again without a new export.
void RegressionSettingsModel::dismissExportError() {
    if (!exportErrorMessage_) return;
    exportErrorMessage_.reset();
    Q_EMIT alertsChanged();
}

}  // namespace torvane
