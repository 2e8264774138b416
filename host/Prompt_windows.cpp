// Console prompt without echo (Windows).
#include "HostOptions.h"

#include <conio.h>
#include <cstdio>

bool promptHidden(const QString &prompt, QString &answer)
{
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    QString text;
    for (int c = _getwch(); c != L'\r' && c != L'\n' && c != WEOF; c = _getwch())
        text.append(QChar(c));
    std::fputs("\n", stderr);
    answer = text;
    return true;
}
