#include "report/billprint.h"

namespace th::report {

Outcome printGoodsBill(Database &, const QString &, qint64, Output, const QString &, QWidget *)
{
    return Outcome::fail(QStringLiteral("单据打印尚不可用"));
}

Outcome printMoneyBill(Database &, const QString &, qint64, Output, const QString &, QWidget *)
{
    return Outcome::fail(QStringLiteral("单据打印尚不可用"));
}

} // namespace th::report
