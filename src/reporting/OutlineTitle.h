#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace karvo::reporting {

// The text that names a group in the document's outline, written in the
// layout as text with fields in braces: "Pedido {NUMERO_PEDIDO} - {CLIENTE}".
// A field prints as a data text without format prints it (dates
// dd/mm/yyyy); "{{" and "}}" stand for a brace.
class OutlineTitle {
public:
    OutlineTitle() = default;
    // Throws LayoutError for an unclosed or empty brace.
    explicit OutlineTitle(const QString &pattern);

    bool isEmpty() const { return parts_.empty(); }
    // The fields the title prints, as written.
    QStringList fields() const;
    // The title for a row; `columns` maps upper-case field names to the
    // row's columns. A field that is not among them throws LayoutError.
    QString text(const std::vector<QVariant> &row, const QHash<QString, int> &columns, const QLocale &locale) const;

private:
    struct Part {
        QString text;
        bool field = false;
    };
    std::vector<Part> parts_;
};

} // namespace karvo::reporting
