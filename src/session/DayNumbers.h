#pragma once
// Date-time values as the module counts them: days, the fraction being the
// time of day, from 30/12/1899 (the host's date-time numbers). The moment
// is taken as it reads (wall-clock date and time), so three hours is
// exactly 0.125 whatever the time zone does in between.

#include <QDateTime>

namespace karvo {

double toDays(const QDateTime &value);
QDateTime fromDays(double days);

} // namespace karvo
