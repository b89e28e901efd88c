#pragma once
// Statements sent together. On a server set they all go out at once and come
// back at once: one round trip for the lot (libpq's pipeline), each with its
// values bound. On a file set they run one after another. The first that fails
// stops the rest (the server skips them); the transaction around them is then
// rolled back by its guard.
#include "core/common/outcome.h"
#include "core/common/rowset.h"
#include "core/db/database.h"
#include "core/db/query.h"

#include <QList>

namespace th {

class Batch {
public:
    explicit Batch(Database &db) : m_db(db) {}

    // Adds a statement ('?' marks its values); its number among the results.
    int add(const QString &sql, const Binds &binds = {});
    bool isEmpty() const { return m_statements.isEmpty(); }

    // Runs every statement added since the last run. False on a failure (see
    // outcome(), which names `failMessage`, the set being busy or the
    // connection lost). The rows of each statement stay until the next run.
    bool run(const QString &failMessage = kMsgExecFailed);
    const RowSet &rows(int statement) const { return m_results.at(statement); }
    const Outcome &outcome() const { return m_outcome; }

private:
    struct Statement {
        QString sql;
        Binds binds;
    };
    bool runOnServer(const QString &failMessage);

    Database &m_db;
    QList<Statement> m_statements;
    QList<RowSet> m_results; // of every statement run so far, in order
    Outcome m_outcome;
};

} // namespace th
