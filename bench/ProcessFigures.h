#pragma once
// Figures a benchmark reads of its own process (Linux /proc and clocks),
// shared by the engine's benchmark, its KReport peer (Qt 5) and the map's
// benchmarks.
#include <QByteArray>
#include <QFile>
#include <QList>

#include <ctime>

namespace karvo::bench {

// A memory field of /proc/self/status in KB, its key with the colon
// ("VmRSS:" now, "VmHWM:" the peak so far); -1 when it cannot be read.
inline long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

// Processor time of this process in seconds: on a shared machine it
// measures the work done, where wall time also counts waiting for a core.
inline double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Restarts the peak (VmHWM) from the current resident size.
inline void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace karvo::bench
