// Terminal prompt without echo (POSIX).
#include "HostOptions.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

bool promptHidden(const QString &prompt, QString &answer)
{
    // With input from a pipe or file it returns false before printing anything, and answer is left
    // untouched.
    if (!isatty(STDIN_FILENO))
        return false;
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios silent = saved;
    silent.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    std::string line;
    const bool ok = bool(std::getline(std::cin, line));
    // Restored even when getline hits end of input, or the terminal would stay without echo after
    // the program ends.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fputs("\n", stderr);
    answer = QString::fromLocal8Bit(line.c_str());
    return ok;
}

void useSystemCodePageInConsole() {}
