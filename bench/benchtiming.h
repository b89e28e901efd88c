#pragma once
// Clocks and the timing loop shared by the benchmarks, and a floor statement
// read to the end the way a grid would read it.
#include "core/db/query.h"

#include <QSqlRecord>
#include <QVector>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

namespace th::bench {

// CPU time of the whole process in milliseconds: on a machine shared with other
// work it moves far less than the wall time, which counts the waits for a core.
inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

inline double wallMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Median time in milliseconds of `reps` runs after one warm-up run, on `clock`.
inline double medianMs(const std::function<void()> &work, int reps, double (*clock)())
{
    work();
    QVector<double> times;
    for (int i = 0; i < reps; ++i) {
        const double start = clock();
        work();
        times << clock() - start;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs one statement and reads every row; a failing floor ends the run.
inline int drain(Database &db, const QString &sql, const Binds &binds)
{
    Query q(db);
    if (!q.open(sql, binds)) {
        std::fprintf(stderr, "floor failed: %s\n%s\n", qPrintable(q.outcome().detail), qPrintable(sql));
        std::exit(1);
    }
    int n = 0;
    const int cols = q.raw().record().count();
    while (q.next()) {
        for (int c = 0; c < cols; ++c)
            q.raw().value(c);
        ++n;
    }
    return n;
}

} // namespace th::bench
