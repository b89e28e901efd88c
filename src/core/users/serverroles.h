#pragma once
// Server roles of the users of a server account set. Each program user is a
// login role of its own, made and kept by the set's owner connection: its
// password is the program password (sent to the server only as a SCRAM
// verifier), its table rights follow the user's modules, and row-level policies
// give a user without "数据总览" only his own and the supervisor's partners,
// accounts, goods bills and money bills. A station signs a user in by
// connecting as that role, so a server client such as psql run with the same
// name and password can do no more than the program lets that user do.
#include "core/common/outcome.h"
#include "core/db/database.h"
#include "core/db/serverlocation.h"

#include <optional>

namespace th::serverroles {

inline const QString kMsgNoPassword =
    QStringLiteral("该用户没有设置密码，不能登录服务器上的帐套，请让管理员先为该用户设置密码");
inline const QString kMsgSignInRefused = QStringLiteral("密码错误，或该用户在服务器上已被停用，请重新操作");
inline const QString kMsgNeedsOwner =
    QStringLiteral("在服务器帐套上管理用户需要帐套所有者的服务器帐号，请用建立帐套的帐号打开帐套后再操作");

// The set owner's function that lists bill numbers and keys for the users'
// roles, which see only some of the bills: (table, low, high, exact) gives the
// rows of "bill" or "moneytable" whose number lies from low up to high (no
// limit when null), or equals low when exact is 1.
inline const QString kNumbersFunction = QStringLiteral("th_numbers");

// The set owner's function that tells whether a partner or account name is
// taken among all rows, also those the asking role does not see: (table
// "customer" or "account", name, key of the row left out) gives true or false.
inline const QString kNameTakenFunction = QStringLiteral("th_name_taken");

// The set owner's function that clears the oldest journal entries for the
// administrator's role (the only one it is granted to), which may add entries
// but not delete them: (n) deletes the entries numbered up to n and gives how
// many it deleted, but only when the newest entry is the cut's own, made for
// exactly those entries, all older than the cut's date.
inline const QString kCutFunction = QStringLiteral("th_cut_history");
// Makes or renews that function on a server set whose owner's connection
// `owner` is; nothing elsewhere.
Outcome createCutFunction(Database &owner);

// The names that must be unique among all rows of a table.
enum class UniqueName { Partner, Account };
// True when a row of the table other than `except` carries `name`, whoever's
// it is (through the owner's function on a user's role); nullopt on a read
// error (outcome then holds `failMessage`).
std::optional<bool> nameTaken(Database &db, UniqueName which, const QString &name, qint64 except,
                              Outcome &outcome, const QString &failMessage);
// Makes or renews the name function on a server set whose owner's connection
// `owner` is; nothing elsewhere.
Outcome createNameFunction(Database &owner);

// The server role of program user `userName` in the set's database `database`:
// "database.userName" when that fits the server's 63 bytes, else the first part
// of the database name and a hash of both. The same set and user always give
// the same role; always used as a quoted identifier.
QString roleName(const QString &database, const QString &userName);

// True when the connection belongs to the set's owner (the role that made the
// database), the only one that may make and change roles.
bool isOwner(Database &db);

// True when the connection is signed in as a user's role (not the owner's).
bool isUserRole(const Database &db);

// What a user's role is made from: the Power row.
struct UserRights {
    qint64 index = 0;
    QString name;
    bool enabled = true;
    bool hasPassword = false;
    bool buy = false, sell = false, money = false, store = false, setting = false;
    bool allData = false;
};

// Makes the role when it is missing and sets its login, table rights and row
// policies from `user`. With `password`, its server password becomes that
// password (an empty one removes it). Runs on the owner connection, inside
// the caller's transaction when there is one.
Outcome applyUser(Database &owner, const UserRights &user, const std::optional<QString> &password = {});
// Renames the role of `oldName` to the role of `newName` (its password stays).
Outcome renameUser(Database &owner, const QString &oldName, const QString &newName);
// Removes the role of user `index` named `name` with its rights and policies.
Outcome dropUser(Database &owner, qint64 index, const QString &name);

// Drops the roles of the users of `database` once the database is gone (a set
// made again under the same name must not find the old passwords), on any
// connection to the server by a role that may drop them.
Outcome dropSetRoles(Database &server, const QString &database);

// Prepares an account set for roles: only its owner may create in the database
// and its schema, the owned tables get row-level security, and every user of
// Power gets a role (users whose password is only known as the program's hash
// get a role without login until their password is set again). Re-runnable;
// nothing on a file set or when the connection may not make roles.
Outcome prepareSet(Database &owner);

// Signs `name` in on the open server set by connecting `db` again as the
// user's role with `password`.
Outcome signIn(Database &db, const QString &name, const QString &password);

} // namespace th::serverroles
