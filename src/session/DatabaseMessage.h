#pragma once
// The text a failed statement shows the user.

#include <QStringList>

class QSqlError;

namespace karvo {

// The server's own message first and once (`endOfSession`: the warnings the
// server sent before it closed the connection), then what the driver
// reports, without the driver's empty error-code marker "()".
QString databaseMessage(const QSqlError &error, const QStringList &endOfSession = {});

} // namespace karvo
