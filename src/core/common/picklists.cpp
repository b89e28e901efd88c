/*
 * Fills the drop-down lists by running one query per list through Query and returning the first
 * column as text. Every call writes its result into the Outcome shared with the caller, so that
 * outcome reflects only the latest call.
 */
#include "core/common/picklists.h"

#include "core/db/collation.h"
#include "core/db/query.h"

namespace th {

namespace {
const QString kLoadFailed = QStringLiteral("LoadCombo失败");
const QString kPartnerReadFailed = QStringLiteral("客户数据读入失败");
} // namespace

QStringList PickLists::firstColumn(const RowSet &r)
{
    QStringList out;
    for (const auto &row : r.rows)
        out << row.value(0).toString();
    return out;
}

QStringList PickLists::list(const QString &sql, const Binds &binds)
{
    Query q(m_db);
    const RowSet r = q.fetch(sql, binds, kLoadFailed);
    // The outcome is copied even on success, which clears a failure left by an earlier call.
    m_outcome = q.outcome();
    return firstColumn(r);
}

QStringList PickLists::clerks()
{
    return list(QStringLiteral("Select PowerName From Power Where PowerIndex > 2 Order By PowerIndex"), {});
}

QStringList PickLists::partners(int partnerType, const OwnerFilter &customerFilter)
{
    Binds binds{partnerType};
    // The partner type is bound first and the filter's own values after it, matching the order of
    // the placeholders in the text. CustomerIndex breaks ties between equal names.
    const QString sql = QStringLiteral("Select CustomerName From Customer Where (CustomerIndex > 1) And "
                                       "(CustomerType = ?)") +
                        customerFilter.sql(binds) + QStringLiteral(" Order By ") +
                        orderByName(m_db.dialect(), QStringLiteral("CustomerName")) +
                        QStringLiteral(", CustomerIndex");
    return list(sql, binds);
}

QStringList PickLists::accounts(const OwnerFilter &accountFilter, bool byName)
{
    Binds binds;
    const QString sql =
        QStringLiteral("Select AccountName From Account Where (AccountIndex > 1)") +
        accountFilter.sql(binds) + QStringLiteral(" Order By ") +
        (byName ? orderByName(m_db.dialect(), QStringLiteral("AccountName")) + QStringLiteral(", ")
                : QString()) +
        QStringLiteral("AccountIndex");
    return list(sql, binds);
}

QStringList PickLists::parameters(int type)
{
    return list(QStringLiteral("Select ParameterValue From Parameter Where ParameterType = ? Order By ") +
                    m_db.dialect().rowId(),
                {type});
}

QString PickLists::partnerName(qint64 partnerIndex)
{
    Query q(m_db);
    // An empty QString is the default, so a partner that is gone reads as an empty name.
    const QVariant v = q.scalar(QStringLiteral("Select CustomerName From Customer Where CustomerIndex = ?"),
                                {partnerIndex}, QString(), kPartnerReadFailed);
    m_outcome = q.outcome();
    return v.toString();
}

} // namespace th
