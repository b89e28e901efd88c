#pragma once
// Bill numbers: the proposal for a new bill and the look-ups that keep one
// number to one bill. A day's numbers share a stem (prefix + yymmdd); the
// proposal is the stem with the count of the stem's numbers plus one, or, when
// a bill already carries that one (a deleted bill left a gap, another window
// took it), the next running number of the stem that no bill carries. Numbers
// widen past 99 (CH250307100) and never run into the next day's stem. The
// stem's numbers are read by a range over the number index, not by a scan.
#include "core/common/outcome.h"
#include "core/db/database.h"
#include "core/db/query.h"

#include <QDate>
#include <QString>
#include <optional>

namespace th::billnumbers {

// Shown in the window's status bar when its number went to another bill first.
inline const QString kMsgRenumbered = QStringLiteral("单据编号“%1”已被另一张单据使用，本单已改用“%2”");

// The table, number column and key of one family of bills.
struct Numbered {
    QString table;
    QString serialColumn;
    QString keyColumn;
};
inline const Numbered kGoodsBills{QStringLiteral("Bill"), QStringLiteral("BillSerial"),
                                  QStringLiteral("BillIndex")};
inline const Numbered kMoneyBills{QStringLiteral("MoneyTable"), QStringLiteral("MoneySerial"),
                                  QStringLiteral("MoneyIndex")};

// Prefix followed by the date as yymmdd.
QString stem(const QString &prefix, const QDate &date);

// The number to propose for a new bill of the stem; `outcome` carries
// `failMessage` when the numbers cannot be read (the count's number is then
// proposed as if the day had none).
QString propose(Database &db, const Numbered &family, const QString &stem, Outcome &outcome,
                const QString &failMessage);

// True when a bill other than the one keyed `ownKey` carries `serial` (the
// reserved row never counts); nullopt on a read error (see `outcome`).
std::optional<bool> taken(Database &db, const Numbered &family, const QString &serial, qint64 ownKey,
                          Outcome &outcome);
// The read behind taken(), for a batch: it gives a row when the number is taken.
QString takenSql(const Database &db, const Numbered &family, const QString &serial, qint64 ownKey,
                 Binds &binds);

// A number no bill carries, for a bill whose `serial` another bill holds: one of
// the stem's running numbers replaces one of the stem's numbers; any other
// number is counted on (next serial) to the first free one, or, when none is
// near, replaced by the stem's proposal. Empty on a read error.
QString nextFree(Database &db, const Numbered &family, const QString &serial, const QString &stem,
                 Outcome &outcome);

} // namespace th::billnumbers
