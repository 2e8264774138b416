#pragma once
// What every fuzz target does with a failed property: print it and abort,
// so libFuzzer keeps the input as a crash.

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace karvo::fuzz {

inline void requireHolds(const QString &failure)
{
    if (failure.isEmpty())
        return;
    // Control characters (NUL included) written as \xNN keep the line whole.
    QString shown;
    for (QChar c : failure)
        shown += c.unicode() < 0x20 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
    const QByteArray text = shown.toUtf8();
    std::fprintf(stderr, "property failed: %.*s\n", int(text.size()), text.constData());
    std::abort();
}

} // namespace karvo::fuzz
