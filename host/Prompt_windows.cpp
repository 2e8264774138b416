// The console (Windows): prompt without echo, and the code page the
// host's lines are written in.
#include "HostOptions.h"

#include <conio.h>
#include <cstdio>

#include <windows.h>

void useSystemCodePageInConsole()
{
    // The lines are written in the system's 8-bit code page (1252 on a
    // Brazilian Windows); a console shows the older OEM page (850) unless
    // told, which turns "Conexão" into "Conex╞o".
    if (GetConsoleWindow())
        SetConsoleOutputCP(GetACP());
}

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
