#include "demodata.h"

#include "core/db/query.h"

namespace th::demo {

Outcome write(Database &db, const QDate &reference)
{
    Query q(db);
    if (q.exec(QStringLiteral("UPDATE Bill SET BillRecordTime = ? WHERE BillIndex = 1"), {reference}) < 0)
        return q.outcome();
    return Outcome::success();
}

} // namespace th::demo
