#pragma once
// Error types that carry a user-facing text (UTF-8 in what()).

#include <QString>
#include <stdexcept>

namespace karvo {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// A failure reported by the database server; text() is the server's message.
class DatabaseError : public Error {
public:
    using Error::Error;
};

// A value that cannot be converted (a date edit left empty, a code that is
// not a number).
class ConversionError : public Error {
public:
    using Error::Error;
};

} // namespace karvo
