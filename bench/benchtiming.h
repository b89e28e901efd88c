#pragma once
// Clocks and the timing loop shared by the benchmarks, and a floor statement
// read to the end the way a grid would read it.
#include "core/common/money.h"
#include "core/common/numbers.h"
#include "core/db/query.h"

#include <QRegularExpression>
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

// The plain exact sum of an amount column in SQLite: each stored value rounded
// to ten-thousandths as an integer, the integers added. SQLite's Round of a
// whole number of units adds a half away from zero and truncates, the steps the
// program takes, so the figures agree by construction and not by the data's
// luck. The double sum (Sum(column)) is timed beside it for information only.
inline QString exactSum(const QString &column)
{
    return QStringLiteral("Sum(CAST(Round(%1 * 10000) AS INTEGER))").arg(column);
}

// The same units added with the half written out as the program's function
// writes it: the other candidate for an exact floor.
inline QString exactSumByHalf(const QString &column)
{
    return QStringLiteral("Sum(CAST(%1 * 10000 + (CASE WHEN %1 < 0 THEN -0.5 ELSE 0.5 END) AS INTEGER))")
        .arg(column);
}

// Summed ten-thousandths (a text or number cell, empty for no rows) as the
// exact amount, rounded once to `decimals`, halves to even.
inline Money unitsAmount(const QString &units, int decimals = 2)
{
    return Money::fromScaled(units.toLongLong(), 4).rounded(decimals);
}

inline QString unitsText(const QString &units, int decimals = 2)
{
    return amountText(unitsAmount(units, decimals));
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

// A candidate floor: one statement and its bound values.
struct Candidate {
    QString sql;
    Binds binds;
};
using Candidates = QList<Candidate>;

// A statement written with numbered values (?1, ?2 ...) as it runs: plain
// marks, the values repeated in the order they appear. One without numbered
// values is left as it is.
inline Candidate numbered(const Candidate &written)
{
    static const QRegularExpression mark(QStringLiteral("\\?(\\d+)"));
    Candidate c;
    qsizetype at = 0;
    for (auto it = mark.globalMatch(written.sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        c.sql += written.sql.mid(at, m.capturedStart() - at) + QLatin1Char('?');
        c.binds << written.binds.value(m.captured(1).toInt() - 1);
        at = m.capturedEnd();
    }
    if (at == 0)
        return written;
    c.sql += written.sql.mid(at);
    return c;
}

struct Floor {
    double ms = -1;
    QString note;
};

// Checks every candidate against the program's figures (`shape` turns a
// candidate's rows into the program's shape), ends the run when one disagrees,
// and returns the fastest. `doubles`, statements that add the same amounts as
// doubles, are timed and noted beside them but are no floor: they agree with
// exact figures only when the data happens to allow it.
inline Floor checkedFloor(Database &db, const char *what, const Figures &mine, const Candidates &candidates,
                          int reps, const std::function<Figures(Figures)> &shape = {},
                          const Candidates &doubles = {})
{
    Floor best;
    QStringList notes;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const auto [sql, binds] = numbered(candidates[i]);
        Figures rows = figuresOf(db, sql, binds);
        if (shape)
            rows = shape(rows);
        mustAgree(qPrintable(QStringLiteral("%1, floor #%2").arg(QString::fromUtf8(what)).arg(i + 1)), mine,
                  rows);
        const double ms = medianMs([&] { drain(db, sql, binds); }, reps, cpuMs);
        notes << QStringLiteral("#%1 %2").arg(i + 1).arg(ms, 0, 'f', 1);
        if (best.ms < 0 || ms < best.ms)
            best.ms = ms;
    }
    for (const Candidate &d : doubles) {
        const auto [sql, binds] = numbered(d);
        const double ms = medianMs([&] { drain(db, sql, binds); }, reps, cpuMs);
        notes << QStringLiteral("double %1").arg(ms, 0, 'f', 1);
    }
    best.note = QStringLiteral("floors: ") + notes.join(QStringLiteral(", "));
    return best;
}

} // namespace th::bench
