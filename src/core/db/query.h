#pragma once
// Statement helpers over the shared connection. Every value is bound; a failure
// keeps the caller's message in outcome() for the window to show.
#include "core/common/outcome.h"
#include "core/common/rowset.h"
#include "core/db/database.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <utility>

namespace th {

class Batch;
using Binds = QVariantList;
using ColumnValues = QList<std::pair<QString, QVariant>>;

class Query {
public:
    explicit Query(const Database &db);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // Runs a statement that returns rows. On an engine error returns false and
    // outcome() holds `failMessage` (with the engine's text as detail).
    bool open(const QString &sql, const Binds &binds = {}, const QString &failMessage = kMsgOpenFailed);
    // Runs a statement that changes rows; returns rows affected, or -1 on error.
    int exec(const QString &sql, const Binds &binds = {}, const QString &failMessage = kMsgExecFailed);
    // Inserts one row and returns its auto-numbered key, or -1 on error.
    qint64 insert(const QString &table, const ColumnValues &values,
                  const QString &failMessage = kMsgExecFailed);
    // Sets the given columns of the rows where `keyColumn` = key; rows affected or -1.
    int update(const QString &table, const ColumnValues &values, const QString &keyColumn,
               const QVariant &key, const QString &failMessage = kMsgExecFailed);

    bool next() { return m_cur->next(); }
    bool first() { return m_cur->first(); }
    QVariant value(const QString &column) const;
    QString text(const QString &column) const { return value(column).toString(); }
    double number(const QString &column) const { return value(column).toDouble(); }
    qint64 integer(const QString &column) const { return value(column).toLongLong(); }
    bool flag(const QString &column) const { return value(column).toInt() != 0; }
    QDate date(const QString &column) const;
    bool isNull(const QString &column) const { return value(column).isNull(); }

    // Reads the remaining rows of an open result.
    RowSet rows();
    // Runs a select and returns all its rows; empty set with outcome() failed on error.
    RowSet fetch(const QString &sql, const Binds &binds = {}, const QString &failMessage = kMsgOpenFailed);
    // First column of the first row, or `fallback` when there is none (or on error).
    QVariant scalar(const QString &sql, const Binds &binds = {}, const QVariant &fallback = {},
                    const QString &failMessage = kMsgOpenFailed);

    const Outcome &outcome() const { return m_outcome; }
    QSqlQuery &raw() { return *m_cur; }
    // Rows of the next statements come from the server as they are read, not all
    // at once: only for a reader that runs nothing else on the connection meanwhile.
    void setStreaming(bool on) { m_streaming = on; }

    // Values as stored: dates as ISO text, booleans as 0/1.
    static QVariant toStored(const QVariant &v);
    // A plain table or column name, safe to place into a statement.
    static bool isIdentifier(const QString &name);
    // A result column's name as the statement `sql` or the schema spells it
    // (PostgreSQL reports unquoted names in lower case).
    static QString spelledColumn(const Database &db, const QString &sql, const QString &reported);

private:
    bool run(const QString &sql, const Binds &binds, const QString &failMessage);
    // Runs a statement that returns no rows on the connection's kept prepared
    // statement for that text; nullptr on error (see outcome()).
    QSqlQuery *runReused(const QString &sql, const Binds &binds, const QString &failMessage);
    void fail(const QSqlError &e, const QString &failMessage);
    QString columnName(const QString &reported) const;

    // Drops the kept statement of the last read (finished), if any.
    void letGo();

    const Database &m_db;
    QSqlQuery m_q;
    // The statement whose rows are read: m_q, or a kept one of the connection.
    QSqlQuery *m_cur = &m_q;
    std::shared_ptr<QSqlQuery> m_kept;
    QString m_sql;
    Outcome m_outcome;
    bool m_streaming = false;
};

// Commits on commit(); rolls back when it goes out of scope without one.
// Nested guards use savepoints, so an inner failure undoes only its own part.
class Transaction {
public:
    // A writing transaction, or (Snapshot) one that only reads, all of it as of
    // one moment, and takes no write lock.
    enum class Purpose { Write, Snapshot };
    explicit Transaction(Database &db, Purpose purpose = Purpose::Write);
    // A writing transaction whose BEGIN (and lock) goes out with `first`, the
    // batch of its first statements, in the same round trip (on a server; a
    // file begins at once). It counts as begun; when `first` fails, the guard
    // rolls back.
    Transaction(Database &db, Batch &first);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool active() const { return m_active; }
    bool commit();
    // Commits with the last statements of the transaction: `last` runs, then
    // the commit, in one round trip on a server.
    bool commitWith(Batch &last);
    void rollback();
    // Why the guard could not begin or commit: the set being busy in another
    // window, or a plain write failure.
    const Outcome &outcome() const { return m_outcome; }

private:
    void failed(const QSqlQuery &q);

    Database &m_db;
    QString m_name; // savepoint of a nested guard; empty for the outermost one
    bool m_active = false;
    Outcome m_outcome;
};

QString toSqlDate(const QDate &d);
QDate fromSqlDate(const QVariant &v);

} // namespace th
