#pragma once
// Making and removing account-set databases on a PostgreSQL server, and
// copying a whole account set from one open database to another (either
// engine to either engine), checked before it is reported as done.
#include "core/common/outcome.h"
#include "core/common/progress.h"
#include "core/db/database.h"
#include "core/db/serverlocation.h"

namespace th::serveradmin {

inline const QString kMsgDatabaseExists =
    QStringLiteral("数据库服务器 %1 上已经有名为“%2”的数据库，为免覆盖其中的数据，请换一个数据库名称。");
inline const QString kMsgBadDatabaseName =
    QStringLiteral("数据库名称只能由字母、数字和下划线组成，并以字母开头，最长 60 个字符。");
inline const QString kMsgCopyMismatch = QStringLiteral("复制后的数据与原帐套不一致（%1），复制没有完成。");

// A database name the program will create: letters, digits and "_", starting
// with a letter (so it needs no quoting on any server).
bool isValidDatabaseName(const QString &name);

// True when the server holds a database of that name. The password (may be
// empty: ~/.pgpass) is used for this connection only.
bool databaseExists(const ServerLocation &where, const QString &password, Outcome &outcome);

// A new, empty account set on the server: the database, every table and index
// from the schema source, and the rows of `templateFile` (the blank template),
// so that it starts exactly like a copy of that file. Refuses an existing
// database; removes what it made when a later step fails.
Outcome createAccountSet(const ServerLocation &where, const QString &password, const QString &templateFile,
                         const ProgressFn &progress = {});

// Drops the database. Fails (and drops nothing) while another station is connected.
Outcome dropDatabase(const ServerLocation &where, const QString &password);

// Copies every row of every table of an account set from `from` into `to`, a
// new set whose tables exist, keeping the keys. `to` is first brought to the
// newest shape; the rows that shaping wrote give way to the source's, and the
// steps the source had not had run on the copy at the end. The tables the
// steps made (counts, the step record) are copied too. On the server, `from` is
// read in one repeatable-read transaction, so the copy is one consistent
// moment of the books. Each table's rows are then counted on both sides and
// the card figures compared before success is returned. The copy into `to`
// is one transaction: on failure or cancel nothing of it stays.
Outcome copyAccountSet(Database &from, Database &to, const ProgressFn &progress = {});

// The figures that must be equal after a copy: per table its row count and,
// for every product, partner and account, its stock, debt or balance over all
// dates. One text per figure, so two sets can be compared line by line.
QStringList fingerprint(Database &db, Outcome &outcome);

} // namespace th::serveradmin
