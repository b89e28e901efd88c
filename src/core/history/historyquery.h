#pragma once
// The journal as a list: entries by period, writer, station, action, record
// kind and number or name text, each with its changes as "field: old → new".
#include "core/common/outcome.h"
#include "core/common/progress.h"
#include "core/common/rowset.h"
#include "core/db/database.h"
#include "core/session/session.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace th::history {

inline const QString kMsgNoRight = QStringLiteral("只有管理员和有“数据总览”权限的用户可以查看操作日志");

struct Filter {
    QDate from, to;  // both days included; an invalid date leaves that end open
    QString user;    // who wrote, exactly; empty for everyone
    QString station; // exactly; empty for every station
    QString action;  // exactly; empty for every action
    QString kind;    // record kind, exactly; empty for every kind
    QString text;    // part of the number or name, taken literally
    qint64 key = 0;  // one record (with `kind`); 0 for all
};

// Who may read the journal: the administrator and users with the all-data right.
bool mayRead(const Session &session);

// Entries in the order they were written: HistorySeq, HistoryTime, HistoryUser,
// HistoryStation, HistoryOrigin, HistoryAction, HistoryKind, HistoryLabel,
// HistoryChanges (as text), HistoryKey.
RowSet list(Database &db, const Session &session, const Filter &filter, Outcome &outcome,
            const ProgressFn &progress = {});

// The names shown in place of the keys an entry keeps.
struct Names {
    QHash<qint64, QString> accounts; // account key -> name
};
// Those of the records there are now.
Names namesOf(Database &db, Outcome &outcome);

// The changes of an entry as stored, shown as "字段：旧 → 新；…", each value as
// the record's editor shows it.
QString changesShown(const QString &stored, const Names &names = {});
// A field's name as the windows call it.
QString fieldTitle(const QString &field);

// The values the filter boxes offer.
QStringList actions();
QStringList kinds();
QStringList users(Database &db, Outcome &outcome);
QStringList stations(Database &db, Outcome &outcome);

} // namespace th::history
