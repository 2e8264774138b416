/*
 * Converts between date-times and day counts as a Julian day difference plus a fraction of
 * milliseconds, so both directions must keep the same base date.
 */
#include "session/DayNumbers.h"

#include <cmath>

namespace karvo {

namespace {
constexpr qint64 kMsecsPerDay = 86400000;
} // namespace

double toDays(const QDateTime &value)
{
    static const qint64 base = QDate(1899, 12, 30).toJulianDay();
    return double(value.date().toJulianDay() - base) + value.time().msecsSinceStartOfDay() / double(kMsecsPerDay);
}

QDateTime fromDays(double days)
{
    static const qint64 base = QDate(1899, 12, 30).toJulianDay();
    // Floor, not truncation, keeps the fraction non-negative before the base: -0.25 gives day -1
    // and 0.75, 18:00 on 29/12/1899.
    qint64 whole = qint64(std::floor(days));
    qint64 msecs = std::llround((days - std::floor(days)) * kMsecsPerDay);
    if (msecs >= kMsecsPerDay) { // the fraction rounded up to the next midnight
        ++whole;
        msecs -= kMsecsPerDay;
    }
    return QDateTime(QDate::fromJulianDay(base + whole), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

} // namespace karvo
