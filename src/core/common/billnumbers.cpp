#include "core/common/billnumbers.h"

#include "core/common/numbers.h"
#include "core/db/query.h"
#include "core/users/serverroles.h"

#include <QSet>

namespace th::billnumbers {

namespace {

// Counting on from a number that is not one of the stem's gives up after this
// many taken numbers and takes the stem's proposal instead.
constexpr int kNearTries = 100;

// The smallest text above every text that starts with `prefix`, in the order of
// digits and Latin letters that every collation keeps: the last character that
// can be counted up is, and what follows it is dropped ("CH250309" gives
// "CH25031"). Empty when there is none.
QString upperBound(const QString &prefix)
{
    QString s = prefix;
    while (!s.isEmpty()) {
        const char16_t c = s.back().unicode();
        const bool countable = (c >= u'0' && c < u'9') || (c >= u'A' && c < u'Z') || (c >= u'a' && c < u'z');
        if (countable) {
            s.back() = QChar(char16_t(c + 1));
            return s;
        }
        s.chop(1);
    }
    return {};
}

struct StemNumbers {
    QSet<QString> numbers;
    qsizetype rows = 0; // bills, so that two bills with one number count twice
};

// Every number of the family that starts with `stem`, read as a range of the
// number index; the exact prefix test keeps the result right whatever the
// collation of the range.
// Where the numbers are read from. A user's server role sees only his own bills
// and the supervisor's, yet a number must be free among all: there they come
// from the set owner's function, which hands out numbers and keys only, from
// `low` up to `high` (no limit when null), or exactly `low`.
QString numbersOf(const Database &db, const Numbered &f, Binds &binds, const QString &low,
                  const QString &high, bool exact)
{
    if (!serverroles::isUserRole(db))
        return f.table;
    binds << f.table.toLower() << low << (high.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : high)
          << (exact ? 1 : 0);
    return QStringLiteral("%1(?, ?, ?, ?) AS n(%2, %3)")
        .arg(serverroles::kNumbersFunction, f.keyColumn, f.serialColumn);
}

std::optional<StemNumbers> stemNumbers(Database &db, const Numbered &f, const QString &stem, Outcome &outcome,
                                       const QString &failMessage)
{
    Binds binds;
    const QString upper = upperBound(stem);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ?")
                      .arg(f.serialColumn, numbersOf(db, f, binds, stem, upper, false));
    binds << stem;
    if (!upper.isEmpty()) {
        sql += QStringLiteral(" AND %1 < ?").arg(f.serialColumn);
        binds << upper;
    }
    sql += QStringLiteral(" AND substr(%1, 1, %2) = ?").arg(f.serialColumn).arg(stem.size());
    binds << stem;
    Query q(db);
    if (!q.open(sql, binds, failMessage)) {
        outcome = q.outcome();
        return std::nullopt;
    }
    StemNumbers out;
    while (q.next()) {
        out.numbers.insert(q.value(f.serialColumn).toString());
        ++out.rows;
    }
    outcome = Outcome::success();
    return out;
}

// The count's number when free, else the next running number after it that is.
QString firstFree(const StemNumbers &s, const QString &stem)
{
    for (qint64 n = s.rows + 1;; ++n) {
        const QString candidate = stem + zeroPadded(n, 2);
        if (!s.numbers.contains(candidate))
            return candidate;
    }
}

bool isRunningNumberOf(const QString &serial, const QString &stem)
{
    if (!serial.startsWith(stem) || serial.size() == stem.size())
        return false;
    for (qsizetype i = stem.size(); i < serial.size(); ++i)
        if (serial[i] < QLatin1Char('0') || serial[i] > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QString stem(const QString &prefix, const QDate &date)
{
    return prefix + date.toString(QStringLiteral("yyMMdd"));
}

QString propose(Database &db, const Numbered &family, const QString &stem, Outcome &outcome,
                const QString &failMessage)
{
    const auto s = stemNumbers(db, family, stem, outcome, failMessage);
    return s ? firstFree(*s, stem) : stem + zeroPadded(1, 2);
}

QString takenSql(const Database &db, const Numbered &family, const QString &serial, qint64 ownKey,
                 Binds &binds)
{
    const QString from = numbersOf(db, family, binds, serial, {}, true);
    binds << serial << ownKey;
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %1 <> ? AND %1 > 1")
        .arg(family.keyColumn, from, family.serialColumn);
}

std::optional<bool> taken(Database &db, const Numbered &family, const QString &serial, qint64 ownKey,
                          Outcome &outcome)
{
    Query q(db);
    Binds binds;
    const QString sql = takenSql(db, family, serial, ownKey, binds);
    const QVariant other = q.scalar(sql, binds);
    outcome = q.outcome();
    if (!outcome)
        return std::nullopt;
    return other.isValid();
}

QString nextFree(Database &db, const Numbered &family, const QString &serial, const QString &stem,
                 Outcome &outcome)
{
    if (!isRunningNumberOf(serial, stem)) {
        QString next = serial;
        for (int tries = 0; tries < kNearTries; ++tries) {
            const QString after = nextSerial(next);
            if (after == next || after.isEmpty())
                break;
            next = after;
            const auto t = taken(db, family, next, 0, outcome);
            if (!t)
                return {};
            if (!*t)
                return next;
        }
    }
    const auto s = stemNumbers(db, family, stem, outcome, kMsgOpenFailed);
    return s ? firstFree(*s, stem) : QString();
}

} // namespace th::billnumbers
