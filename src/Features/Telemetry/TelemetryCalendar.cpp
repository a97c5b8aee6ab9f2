/*
 * Does the day arithmetic with ICU. Each call asks for the zone, builds a fresh calendar at the
 * given time, changes its local fields and converts the result back, so no calendar is shared
 * between calls. When ICU fails, `startOfDay` returns its input, the optional results are empty
 * and `dayKey` gives "0000-00-00".
 */
#include "Features/Telemetry/TelemetryCalendar.hpp"

#include <memory>

#include <fmt/format.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

namespace torvane {
namespace {

// ICU counts milliseconds since the Unix epoch; anything finer is dropped.
UDate toUDate(WallTime time) {
    return static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}

WallTime fromUDate(UDate date) {
    return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double, std::milli>(date)));
}

// A Gregorian calendar in `zone` set to `time`; null when ICU cannot make one.
std::unique_ptr<icu::GregorianCalendar> calendarAt(const std::string& zone, WallTime time) {
    // For a name it does not know, ICU returns a zone that behaves as GMT rather than null, so a
    // misspelled name shifts the days instead of failing.
    std::unique_ptr<icu::TimeZone> timeZone(zone.empty() ? icu::TimeZone::detectHostTimeZone()
                                                         : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    if (!timeZone) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the zone, hence `release`.
    auto calendar = std::make_unique<icu::GregorianCalendar>(timeZone.release(), status);
    if (U_FAILURE(status)) return nullptr;
    calendar->setTime(toUDate(time), status);
    if (U_FAILURE(status)) return nullptr;
    return calendar;
}

void moveToStartOfDay(icu::GregorianCalendar& calendar) {
    calendar.set(UCAL_HOUR_OF_DAY, 0);
    calendar.set(UCAL_MINUTE, 0);
    calendar.set(UCAL_SECOND, 0);
    calendar.set(UCAL_MILLISECOND, 0);
}

}  // namespace

TelemetryCalendar::TelemetryCalendar(TimeZoneSource timeZone) : timeZone_(std::move(timeZone)) {}

std::string TelemetryCalendar::zoneName() const { return timeZone_ ? timeZone_() : std::string(); }

WallTime TelemetryCalendar::startOfDay(WallTime time) const {
    const auto calendar = calendarAt(zoneName(), time);
    if (!calendar) return time;
    moveToStartOfDay(*calendar);
    UErrorCode status = U_ZERO_ERROR;
    const UDate start = calendar->getTime(status);
    return U_SUCCESS(status) ? fromUDate(start) : time;
}

std::optional<WallTime> TelemetryCalendar::startOfNextDay(WallTime time) const {
    const auto calendar = calendarAt(zoneName(), time);
    if (!calendar) return std::nullopt;
    // Midnight comes first, then one calendar date is added: 15:00 on 28 March leads to 00:00 on
    // 29 March, however long the day is.
    moveToStartOfDay(*calendar);
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(UCAL_DATE, 1, status);
    // ICU calls do nothing once `status` holds a failure, so one check afterwards covers both
    // steps.
    const UDate next = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return fromUDate(next);
}

std::optional<WallTime> TelemetryCalendar::noon(WallTime dayStart) const {
    const auto calendar = calendarAt(zoneName(), dayStart);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // ICU adds elapsed hours here. From midnight on a day that loses an hour in the morning this
    // gives 13:00, and 11:00 on one that gains an hour, both well inside the same date.
    calendar->add(UCAL_HOUR_OF_DAY, 12, status);
    const UDate noon = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return fromUDate(noon);
}

std::string TelemetryCalendar::dayKey(WallTime time) const {
    const auto calendar = calendarAt(zoneName(), time);
    int year = 0, month = 0, day = 0;
    if (calendar) {
        UErrorCode status = U_ZERO_ERROR;
        year = calendar->get(UCAL_YEAR, status);
        // ICU numbers months from 0, so March is 2 and becomes 3.
        month = calendar->get(UCAL_MONTH, status) + 1;
        day = calendar->get(UCAL_DATE, status);
        // Clears all three, since the added 1 would otherwise leave a month in a failed key.
        if (U_FAILURE(status)) year = month = day = 0;
    }
    return fmt::format("{:04d}-{:02d}-{:02d}", year, month, day);
}

}  // namespace torvane
