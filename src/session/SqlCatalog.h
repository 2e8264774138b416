#pragma once
// The statement catalog: every SQL text of the module, one statement per
// file, sql/<dialect>/NAME.sql, built into the module as resources
// (":/sql/oracle/NAME.sql", ":/sql/postgres/NAME.sql").

#include "session/Dialect.h"

#include <QString>
#include <QStringList>

namespace karvo {

class SqlCatalog {
public:
    // The statement's text as stored (one trailing line break removed).
    // Throws karvo::Error naming the statement when it is not in the catalog.
    static QString text(const QString &name, Dialect dialect);

    static bool contains(const QString &name, Dialect dialect);

    // Names of every statement of the dialect, sorted.
    static QStringList names(Dialect dialect);
};

} // namespace karvo
