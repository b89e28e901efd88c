#pragma once
// Names offered in the drop-down lists of the bill windows: partners, clerks, accounts, parameters.
#include "core/common/outcome.h"
#include "core/common/rowset.h"
#include "core/db/database.h"
#include "core/session/session.h"

#include <QStringList>

namespace th {

class PickLists {
public:
    // Each call writes its outcome (the failure to show, or success) into `outcome`.
    PickLists(Database &db, Outcome &outcome) : m_db(db), m_outcome(outcome) {}

    // Clerk names (users after the built-in ones), in the order they were added.
    QStringList clerks();
    // Customers (partnerType 1) or suppliers (0) the user may see, by name.
    QStringList partners(int partnerType, const OwnerFilter &customerFilter);
    // Accounts the user may see, in the order they were added (the first is
    // the editors' proposal) or, for a list to look a name up in, by pinyin.
    QStringList accounts(const OwnerFilter &accountFilter, bool byName = false);
    // Values of one parameter type, in the order they were added.
    QStringList parameters(int type);
    // Name of a partner; empty when it is gone.
    QString partnerName(qint64 partnerIndex);

    // The first column of every row as text.
    static QStringList firstColumn(const RowSet &r);

private:
    QStringList list(const QString &sql, const Binds &binds);

    Database &m_db;
    Outcome &m_outcome;
};

} // namespace th
