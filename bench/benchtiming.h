#pragma once
// Clocks and the timing loop shared by the benchmarks, and a floor statement
// read to the end the way a grid would read it.
#include "core/db/query.h"

#include <QSqlRecord>
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <cmath>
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

// Rows of figures as texts, one list per row, for comparing a program's figures
// with its floor's.
using Figures = QVector<QStringList>;

// Every row of one statement as texts.
inline Figures figuresOf(Database &db, const QString &sql, const Binds &binds)
{
    Query q(db);
    if (!q.open(sql, binds)) {
        std::fprintf(stderr, "floor failed: %s\n%s\n", qPrintable(q.outcome().detail), qPrintable(sql));
        std::exit(1);
    }
    Figures out;
    const int cols = q.raw().record().count();
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < cols; ++c)
            row << q.raw().value(c).toString();
        out << row;
    }
    return out;
}

// Two cells agree when both are the same text, or both numbers within a
// hundred-millionth (a stored real against its rounded text).
inline bool sameCell(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    bool na = false, nb = false;
    const double x = a.toDouble(&na);
    const double y = b.toDouble(&nb);
    return na && nb && std::abs(x - y) <= 1e-8 * std::max(1.0, std::abs(x));
}

// Ends the run, loudly, unless the floor gave the program's rows, row by row
// and cell by cell. A floor that reads other figures proves nothing.
inline void mustAgree(const char *what, const Figures &program, const Figures &floor)
{
    QString fault;
    if (program.size() != floor.size())
        fault = QStringLiteral("%1 rows against the floor's %2").arg(program.size()).arg(floor.size());
    for (qsizetype r = 0; fault.isEmpty() && r < program.size(); ++r) {
        const QStringList &a = program[r];
        const QStringList &b = floor[r];
        bool same = a.size() == b.size();
        for (qsizetype c = 0; same && c < a.size(); ++c)
            same = sameCell(a[c], b[c]);
        if (!same)
            fault = QStringLiteral("row %1: program [%2], floor [%3]")
                        .arg(r)
                        .arg(a.join(QLatin1Char('|')), b.join(QLatin1Char('|')));
    }
    if (fault.isEmpty())
        return;
    std::fprintf(stderr, "\nFLOOR DISAGREES: %s: %s\n", what, qPrintable(fault));
    std::exit(3);
}

} // namespace th::bench
