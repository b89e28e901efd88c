#pragma once
// New goods bills whose window never finished them. A new bill's row is written
// before its first line or deposit (a provisional row), and a window that is
// killed (power cut, crash) leaves it behind, counting on the partner's card and
// in the stock. Each provisional row is marked in the table BillDraft with the
// machine and process that work on it; saving or discarding the bill removes
// the mark. A mark whose process no longer runs on this machine is an
// unfinished bill. Sets from before the mark existed get the table on their
// first new bill; older provisional rows in them carry no mark.
#include "core/common/outcome.h"
#include "core/db/batch.h"
#include "core/db/database.h"

#include <QDate>
#include <QList>

namespace th::goods {

struct UnfinishedBill {
    qint64 index = 0;
    QString kind;
    QString serial;
    QDate date;
    QString partner;
    double sum = 0;
    int lines = 0;
};

inline const QString kUnfinishedTitle = QStringLiteral("未完成的单据");
inline const QString kMsgUnfinishedFound =
    QStringLiteral("上次使用时有单据没有保存就中断了（例如断电或程序异常退出）。这些单据已计入库存和往来帐，"
                   "请逐一打开补全后保存，或者删除。");

namespace drafts {

// Makes the table of marks (an upgrade step; also made on the first new bill).
Outcome createTable(Database &db);

// Marks `billIndex` as worked on by this process (inside the caller's transaction).
Outcome mark(Database &db, qint64 billIndex);
// Removes the mark of a saved or discarded bill; nothing when there is none.
Outcome clear(Database &db, qint64 billIndex);
// The same two as statements of a batch, on a set that has the table (every
// set the program has opened: the table is an upgrade step).
void addMark(Batch &batch, qint64 billIndex);
void addClear(Batch &batch, qint64 billIndex);
// The marked bills whose process has ended on this machine, by index. Marks of
// bills that are gone are dropped on the way.
QList<UnfinishedBill> unfinished(Database &db, Outcome &outcome);

} // namespace drafts
} // namespace th::goods
