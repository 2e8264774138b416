#pragma once
// The shape of a statement text that both dialects must share: its
// output column names, read from the select list of its first SELECT
// (descending into "SELECT * FROM (subquery)").

#include <QString>
#include <QStringList>
#include <optional>

namespace karvo::test {

// Text without comments and quoted literals' contents kept as they are.
QString withoutComments(const QString &sql);

// Output column names in upper case (quoted aliases keep their case), or
// nothing when the text is not a query or a column has no name that can be
// read from the text (an expression without alias).
std::optional<QStringList> selectColumns(const QString &sql);

} // namespace karvo::test
