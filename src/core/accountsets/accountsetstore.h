#pragma once
// The list of account sets in the master database: listing with the file state,
// creating from the blank template, renaming with the file, deleting, and
// opening a set (a demonstration set is moved to the present on its first opening).
#include "core/common/outcome.h"
#include "core/common/rowset.h"
#include "core/db/database.h"
#include "core/db/serverlocation.h"
#include "core/session/session.h"

#include <QDate>
#include <optional>

namespace th {

class Settings;

namespace accountsets {

inline const QString kDemoName = QStringLiteral("软件演示帐套");
inline const QString kStateOk = QStringLiteral("正常");
inline const QString kStateLost = QStringLiteral("丢失");

inline const QString kMsgBadName = QStringLiteral("帐套名称不能包含/\\:*?\"<>|.等字符");
inline const QString kMsgEmptyName = QStringLiteral("帐套名称不能为空");
inline const QString kMsgControlInName = QStringLiteral("帐套名称不能包含换行、制表符等控制字符");
inline const QString kMsgBlankAroundName = QStringLiteral("帐套名称的开头和结尾不能有空格");
// A file name holds at most 255 bytes; the name gets ".ddb" added.
inline constexpr int kMaxFileNameBytes = 255;
inline const QString kMsgNameTooLong =
    QStringLiteral("帐套名称太长，不能用作文件名，请缩短到80个汉字（或250个字母）以内");
inline const QString kMsgNameExists = QStringLiteral("该帐套名称已经存在，请重新操作");
inline const QString kMsgCreated = QStringLiteral("帐套新增成功");
inline const QString kMsgUpdated = QStringLiteral("帐套信息修改成功");
inline const QString kMsgNotFound = QStringLiteral("找不到要修改的记录");
inline const QString kMsgNoSelectionEdit = QStringLiteral("请先选中要修改的记录");
inline const QString kMsgNoSelectionDelete = QStringLiteral("请先选中要删除的记录");
inline const QString kMsgNoSelectionOpen = QStringLiteral("请选择要登录的帐套");
inline const QString kMsgDeleteQuestion = QStringLiteral("删除后数据将不能恢复，确实要删除吗？");
inline const QString kMsgDeleteTitle = QStringLiteral("删除警告");
inline const QString kMsgMissingFile = QStringLiteral("数据库连接失败，请检查该帐套的数据库文件是否存在");
inline const QString kMsgCopyFailed = QStringLiteral("帐套数据库创建失败，失败号为：");
inline const QString kMsgSetInUse =
    QStringLiteral("该帐套正在另一个窗口中使用，请先关闭使用它的窗口，再修改帐套名称");
inline const QString kMsgRenameFailed = QStringLiteral("帐套数据库文件改名错误，错误号为：");

struct Record {
    qint64 index = 0;
    QString name;
    QString path; // as stored, placeholder kept
    QString remark;
    QString tips;
    QDate created;
    QString state;
};

inline const QString kStateServer = QStringLiteral("服务器");
inline const QString kMsgDropQuestion =
    QStringLiteral("是否同时删除服务器 %2 上帐套“%1”的数据库“%3”？删除后其中的数据将不能恢复！\n"
                   "选“否”只把帐套从本机的列表中删除，服务器上的数据库保留。");

// What the account-set form hands over.
struct Input {
    QString name;
    QString path; // the form's path field, placeholder kept; a server set's location text
    QString remark;
    QString tips;
    QDate created;
    QString password; // for a new server set: used to connect, never stored
};

// True when the row's path names a set on a database server.
inline bool isServerSet(const QString &path)
{
    return ServerLocation::isServerText(path);
}

// The default folder followed by the name and ".ddb".
QString proposedPath(const Session &session, const QString &name);

// Rewrites every row's state from the existence of its file (a server set shows
// "服务器": it is checked when opened), then returns the
// rows (SoftDataIndex, SoftDataTime, SoftDataName, SoftDataRemark, SoftDataState,
// SoftDataPath, SoftDataTips) in the order the database gives them.
RowSet list(Database &master, const Session &session, Outcome &outcome);
std::optional<Record> read(Database &master, qint64 index, Outcome &outcome);

// Copies the blank template to the new file and adds the row. Refuses a name in
// use and a target file that already exists (an existing set is never overwritten).
// A server set (path in the server form) gets a new database on its server,
// made from the schema and the rows of the blank template; an existing
// database is refused.
Outcome create(Database &master, const Session &session, const Input &input);
// A second computer joins a server set that another one made: the database must
// exist and hold an account set; only the list entry is added, nothing on the
// server changes.
inline const QString kQuestionJoin = QStringLiteral(
    "数据库服务器 %1 "
    "上已经有数据库“%2”（可能是另一台电脑新建的帐套）。\n是否把它加入本机的帐套列表，与其他电脑共用？");
inline const QString kMsgJoined = QStringLiteral("已把服务器上的帐套加入帐套列表");
Outcome join(Database &master, const Input &input);
// Saves the row; a new name moves the file to the new path first. A server
// set keeps its database: only the list entry changes.
Outcome update(Database &master, const Session &session, qint64 index, const Input &input);
// Removes the row; the file (or the server's database) stays.
Outcome remove(Database &master, qint64 index);

// True when the file can be read as a database holding the tables of an account set.
bool isAccountSetFile(const QString &path, QString *why = nullptr);

struct Opened {
    QString captionSuffix;
    QString path; // full path of the file now open
    int shiftedDays = 0;
    bool demo = false;
    bool needsPassword = false; // a server set refused for want of a (right) password
};

// Switches the connection from the master database to the set of row `index`.
// A demonstration set (name "软件演示帐套" whose tips hold "[XXXX]") has its bill
// and money dates moved so that its reference day becomes `today`, in one
// transaction, and its tips rewritten so that later openings move nothing.
// On failure the connection stays on the master database.
// A server set is opened with `password`, or with the one in ~/.pgpass when it
// is empty; when the server wants a (right) password, opened.needsPassword tells.
Outcome open(Database &db, const Session &session, qint64 index, const QDate &today, Opened &opened,
             const QString &password = {});

// Moves every BillCreateTime, BillRecordTime and MoneyCreateTime of an open set
// by the days from Bill row 1's BillRecordTime to `today`. A set without row 1
// is left as it is. Returns the days moved through `days`.
Outcome shiftDemoDates(Database &set, const QDate &today, int &days);

// "[XXXX]" becomes the date ten days before today, "[YYYY]" today.
QString demoTips(const QString &tips, const QDate &today);

} // namespace accountsets
} // namespace th
