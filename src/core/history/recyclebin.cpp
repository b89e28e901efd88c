/*
 * Saves the rows of a record about to be deleted into RecycleBin as one compact JSON object keyed
 * by table name, and later writes them back. The keep functions gather each Part's rows through
 * rowsOf and add one bin row, with label and partner read from the first part's first row. restore
 * reads an entry inside one transaction and picks restoreBill, putMoney or restoreNamed by
 * BinKind; all of these reinsert rows through putBack, which keeps an old key only while it is
 * free. Only after every row is back does restore delete the entry and write a journal entry.
 * purge, purgeOlderThan and purgeOnOpen remove entries, and purgeOnOpen first makes one cheap read
 * to see whether anything has aged.
 */
#include "core/history/recyclebin.h"

#include "core/common/billnumbers.h"
#include "core/common/log.h"
#include "core/common/settings.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"
#include "core/goods/shownrow.h"
#include "core/history/journal.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace th::bin {

namespace {

// Rows of one table that belong to the record.
struct Part {
    // table and column are spliced into the statement text by arg, not bound; every Part in this
    // file names fixed tables and columns.
    QString table;
    QString column;
    qint64 value;
};

// Turns each fetched row into a JSON object of column name to history::jsonOf value, so the stored
// content keeps the table's own column names for putBack to reinsert.
QJsonArray rowsOf(Database &db, const Part &p, Outcome &outcome)
{
    QJsonArray out;
    Query q(db);
    const RowSet r = q.fetch(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY %2").arg(p.table, p.column), {p.value});
    // The outcome is written before the rows are read; keep checks it after each part and stops at
    // the first failure.
    outcome = q.outcome();
    for (const QVariantList &row : r.rows) {
        QJsonObject o;
        for (int c = 0; c < r.columns.size(); ++c)
            o.insert(r.columns.at(c), history::jsonOf(row.at(c)));
        out << o;
    }
    return out;
}

// For keepBill(db, 57) the content becomes {"Bill": [the bill row], "Store": [its lines],
// "MoneyTable": [its deposits]}, stored as one RecycleBin row with BinKey 57.
Outcome keep(Database &db, const QString &kind, qint64 key, const QList<Part> &parts,
             const QString &labelColumn, const QString &partnerColumn)
{
    QJsonObject content;
    Outcome o;
    for (const Part &p : parts) {
        const QJsonArray rows = rowsOf(db, p, o);
        if (!o)
            return o;
        content.insert(p.table, rows);
    }
    // The first part must be the record's own table: label and partner come from its first row,
    // and an empty array there gives an empty object.
    const QJsonObject main = content.value(parts.first().table).toArray().at(0).toObject();
    if (main.isEmpty())
        return Outcome::success(); // nothing stored: the delete finds nothing either
    Query q(db);
    // The label goes through toVariant so that a numeric column still yields text; BinPartner
    // stays empty for kinds that pass no partner column.
    if (q.exec(
            QStringLiteral("INSERT INTO RecycleBin (BinTime, BinUser, BinStation, BinKind, BinKey, BinLabel, "
                           "BinPartner, BinContent) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {history::timestamp(db), history::user(), history::station(), kind, key,
             main.value(labelColumn).toVariant().toString(),
             partnerColumn.isEmpty() ? QString() : main.value(partnerColumn).toString(),
             QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact))}) < 0)
        return q.outcome();
    return Outcome::success();
}

// JSON null and undefined both become a default QVariant, so an empty stored value goes back as an
// empty column value rather than as a converted JSON null.
QVariant variantOf(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return QVariant();
    return v.toVariant();
}

// The bool only says whether a row came back. On a failed query it is false with the outcome set,
// so callers use "o ? refusal : o" to tell a missing row from an error.
bool exists(Database &db, const QString &sql, const Binds &binds, Outcome &outcome)
{
    Query q(db);
    const QVariant v = q.scalar(sql, binds);
    outcome = q.outcome();
    return v.isValid();
}

// Inserts a kept row, under its old key when no row holds it now; the key it got.
qint64 putBack(Database &db, const QString &table, const QString &keyColumn, QJsonObject row,
               Outcome &outcome)
{
    // Example: old key 120, free, is inserted as 120 and 120 is returned. If another row holds
    // 120, the key column is dropped and the key the insert assigns (say 341) is returned. A key
    // of 0 or below is treated as taken.
    const qint64 oldKey = row.value(keyColumn).toVariant().toLongLong();
    const bool taken =
        oldKey <= 0 ||
        exists(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, keyColumn), {oldKey}, outcome);
    // When oldKey <= 0, exists is not called and outcome keeps whatever the caller passed in.
    if (!outcome)
        return -1;
    if (taken)
        row.remove(keyColumn);
    ColumnValues values;
    for (auto it = row.begin(); it != row.end(); ++it)
        values.append({it.key(), variantOf(it.value())});
    // Every remaining column of the stored row is inserted by name, so columns present in the JSON
    // but not in the table go to the insert as they are.
    Query q(db);
    const qint64 key = q.insert(table, values);
    outcome = q.outcome();
    return taken ? key : oldKey;
}

// The number the bill gets back: its own when free, else the next free one of its stem.
std::optional<QString> freeSerial(Database &db, const billnumbers::Numbered &family, const QString &serial,
                                  const QString &prefix, const QDate &date, QStringList &notices,
                                  Outcome &outcome)
{
    // An empty serial is given back unchanged without any lookup.
    if (serial.isEmpty())
        return serial;
    // taken is an optional: nullopt means the lookup failed and outcome holds why.
    const auto taken = billnumbers::taken(db, family, serial, 0, outcome);
    if (!taken)
        return std::nullopt;
    if (!*taken)
        return serial;
    // The replacement is the next free number under the stem built from the kind's prefix and the
    // bill's own creation date; an empty result is treated as failure.
    const QString next = billnumbers::nextFree(db, family, serial, billnumbers::stem(prefix, date), outcome);
    if (next.isEmpty())
        return std::nullopt;
    notices << kMsgRenumbered.arg(serial, next);
    return next;
}

// The one money kind named in the literal gets "ZC"; every other kind, including an empty one,
// gets "SR".
QString moneyPrefix(const QString &kind)
{
    return kind == QStringLiteral("财务支出单") ? QStringLiteral("ZC") : QStringLiteral("SR");
}

// Puts money rows back; `bill` replaces their goods-bill key when set. Each
// row's amount goes back onto the paid amount of its goods bill.
Outcome putMoney(Database &db, const QJsonArray &rows, qint64 bill, const QString &label,
                 QStringList &notices, qint64 *firstKey = nullptr)
{
    // For each row, in this order: the account must exist, the partner must exist unless
    // MoneyNature is 2, and a linked bill above 1 must exist. Then the serial is freed and the row
    // is put back. The first refusal or error stops the loop, leaving earlier rows written inside
    // the caller's transaction.
    Outcome o;
    for (const QJsonValue &v : rows) {
        QJsonObject m = v.toObject();
        const qint64 account = m.value(QStringLiteral("MoneyAccount")).toVariant().toLongLong();
        if (!exists(db, QStringLiteral("SELECT 1 FROM Account WHERE AccountIndex = ?"), {account}, o))
            return o ? Outcome::fail(kMsgAccountMissing.arg(label)) : o;
        const int nature = m.value(QStringLiteral("MoneyNature")).toVariant().toInt();
        const QString partner = m.value(QStringLiteral("MoneyUser")).toString();
        if (nature != 2 && !exists(db,
                                   QStringLiteral("SELECT 1 FROM Customer WHERE CustomerName = ? AND "
                                                  "CustomerIndex > 1"),
                                   {partner}, o))
            return o ? Outcome::fail(kMsgPartnerMissing.arg(partner, label)) : o;
        // When a whole bill is restored, bill is that bill's key as put back, so deposits follow
        // it even when it got a new key.
        if (bill > 0)
            m.insert(QStringLiteral("MoneyBill"), bill);
        const qint64 linked = m.value(QStringLiteral("MoneyBill")).toVariant().toLongLong();
        if (linked > 1 && !exists(db, QStringLiteral("SELECT 1 FROM Bill WHERE BillIndex = ?"), {linked}, o))
            return o ? Outcome::fail(kMsgBillMissing.arg(label)) : o;
        const auto serial =
            freeSerial(db, billnumbers::kMoneyBills, m.value(QStringLiteral("MoneySerial")).toString(),
                       moneyPrefix(m.value(QStringLiteral("MoneyKind")).toString()),
                       fromSqlDate(m.value(QStringLiteral("MoneyCreateTime")).toString()), notices, o);
        if (!serial)
            return o;
        m.insert(QStringLiteral("MoneySerial"), *serial);
        const qint64 key = putBack(db, QStringLiteral("MoneyTable"), QStringLiteral("MoneyIndex"), m, o);
        if (key < 0)
            return o;
        // Only the first row's key is reported; restore uses it as the key of a money record.
        if (firstKey && *firstKey <= 0)
            *firstKey = key;
        // A whole bill comes back with its paid amount as it was.
        if (linked > 1 && bill <= 0) {
            Query q(db);
            // Example: a deposit with MoneySum 200 restored on its own onto bill 57 raises that
            // bill's BillMoney by 200.
            if (q.exec(QStringLiteral("UPDATE Bill SET BillMoney = BillMoney + ? WHERE BillIndex = ?"),
                       {m.value(QStringLiteral("MoneySum")).toDouble(), linked}) < 0)
                return q.outcome();
        }
    }
    return Outcome::success();
}

// The row restore reads back after writing, for the journal entry's figures.
struct Restored {
    qint64 key = 0;
    QString table, keyColumn;
};

// The partner check and serial come before any write. The Bill row goes in first because its key,
// old or new, is what the Store lines and deposits are relinked to.
Outcome restoreBill(Database &db, const QJsonObject &content, const QString &label, QStringList &notices,
                    Restored &out)
{
    Outcome o;
    QJsonObject b = content.value(QStringLiteral("Bill")).toArray().at(0).toObject();
    const QString partner = b.value(QStringLiteral("BillUser")).toString();
    if (!exists(db, QStringLiteral("SELECT 1 FROM Customer WHERE CustomerName = ? AND CustomerIndex > 1"),
                {partner}, o))
        return o ? Outcome::fail(kMsgPartnerMissing.arg(partner, label)) : o;
    const QString kind = b.value(QStringLiteral("BillKind")).toString();
    const auto serial =
        freeSerial(db, billnumbers::kGoodsBills, b.value(QStringLiteral("BillSerial")).toString(),
                   goods::kindPrefix(kind), fromSqlDate(b.value(QStringLiteral("BillCreateTime")).toString()),
                   notices, o);
    if (!serial)
        return o;
    b.insert(QStringLiteral("BillSerial"), *serial);
    const qint64 key = putBack(db, QStringLiteral("Bill"), QStringLiteral("BillIndex"), b, o);
    if (key < 0)
        return o;
    for (const QJsonValue &v : content.value(QStringLiteral("Store")).toArray()) {
        QJsonObject line = v.toObject();
        // Each line is pointed at the bill's key as put back, whatever StoreBill it held.
        line.insert(QStringLiteral("StoreBill"), key);
        if (putBack(db, QStringLiteral("Store"), QStringLiteral("StoreIndex"), line, o) < 0)
            return o;
    }
    if (Outcome m = putMoney(db, content.value(QStringLiteral("MoneyTable")).toArray(), key, label, notices);
        !m)
        return m;
    out = {key, QStringLiteral("Bill"), QStringLiteral("BillIndex")};
    return Outcome::success();
}

// A partner, product or account: refused when its name (or number) is taken.
Outcome restoreNamed(Database &db, const QJsonObject &content, const QString &table, const QString &keyColumn,
                     const QString &nameColumn, const QString &takenMessage, Restored &out)
{
    // The name is compared only with rows whose key is above 1, so the reserved first row never
    // blocks a restore.
    Outcome o;
    const QJsonObject row = content.value(table).toArray().at(0).toObject();
    const QString name = row.value(nameColumn).toString();
    // A hit refuses the restore. A miss may also be a failed query, which is why o is checked
    // right after.
    if (exists(db,
               QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3 > 1").arg(table, nameColumn, keyColumn),
               {name}, o))
        return Outcome::fail(takenMessage.arg(name));
    if (!o)
        return o;
    const qint64 key = putBack(db, table, keyColumn, row, o);
    if (key < 0)
        return o;
    out = {key, table, keyColumn};
    return Outcome::success();
}

} // namespace

// Bill comes first among the parts because keep takes the label (BillSerial) and partner
// (BillUser) from the first part.
Outcome keepBill(Database &db, qint64 billIndex)
{
    return keep(db, history::kKindBill, billIndex,
                {{QStringLiteral("Bill"), QStringLiteral("BillIndex"), billIndex},
                 {QStringLiteral("Store"), QStringLiteral("StoreBill"), billIndex},
                 {QStringLiteral("MoneyTable"), QStringLiteral("MoneyBill"), billIndex}},
                QStringLiteral("BillSerial"), QStringLiteral("BillUser"));
}

Outcome keepMoney(Database &db, qint64 moneyIndex)
{
    return keep(db, history::kKindMoney, moneyIndex,
                {{QStringLiteral("MoneyTable"), QStringLiteral("MoneyIndex"), moneyIndex}},
                QStringLiteral("MoneySerial"), QStringLiteral("MoneyUser"));
}

// A partner is kept with its Price rows, found by PriceCustomer.
Outcome keepPartner(Database &db, qint64 customerIndex)
{
    return keep(db, history::kKindPartner, customerIndex,
                {{QStringLiteral("Customer"), QStringLiteral("CustomerIndex"), customerIndex},
                 {QStringLiteral("Price"), QStringLiteral("PriceCustomer"), customerIndex}},
                QStringLiteral("CustomerName"), QString());
}

Outcome keepProduct(Database &db, qint64 productIndex)
{
    return keep(db, history::kKindProduct, productIndex,
                {{QStringLiteral("Product"), QStringLiteral("ProductIndex"), productIndex}},
                QStringLiteral("ProductSerial"), QString());
}

// An account is kept with every money row that uses it, found by MoneyAccount.
Outcome keepAccount(Database &db, qint64 accountIndex)
{
    return keep(db, history::kKindAccount, accountIndex,
                {{QStringLiteral("Account"), QStringLiteral("AccountIndex"), accountIndex},
                 {QStringLiteral("MoneyTable"), QStringLiteral("MoneyAccount"), accountIndex}},
                QStringLiteral("AccountName"), QString());
}

RowSet list(Database &db, Outcome &outcome)
{
    Query q(db);
    RowSet r =
        q.fetch(QStringLiteral("SELECT BinIndex, BinTime, BinUser, BinStation, BinKind, BinLabel, BinPartner "
                               "FROM RecycleBin ORDER BY BinIndex DESC"));
    outcome = q.outcome();
    return r;
}

// A missing entry with a working query gives kMsgGone; the object is then empty, since empty text
// does not parse as JSON.
QJsonObject content(Database &db, qint64 binIndex, Outcome &outcome)
{
    Query q(db);
    const QVariant text =
        q.scalar(QStringLiteral("SELECT BinContent FROM RecycleBin WHERE BinIndex = ?"), {binIndex});
    outcome = q.outcome();
    if (outcome && !text.isValid())
        outcome = Outcome::fail(kMsgGone);
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

// Everything from reading the entry to the journal entry runs in transaction t; any return before
// t.commit() leaves nothing committed.
Outcome restore(Database &db, qint64 binIndex, QString *notice)
{
    if (notice)
        notice->clear();
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Query q(db);
    if (!q.open(QStringLiteral("SELECT BinKind, BinLabel, BinContent FROM RecycleBin WHERE BinIndex = ?"),
                {binIndex}))
        return q.outcome();
    if (!q.next())
        return Outcome::fail(kMsgGone);
    const QString kind = q.text(QStringLiteral("BinKind"));
    const QString label = q.text(QStringLiteral("BinLabel"));
    const QJsonObject c = QJsonDocument::fromJson(q.text(QStringLiteral("BinContent")).toUtf8()).object();
    // The select is finished so that the same Query can run the DELETE further down.
    q.raw().finish();
    QStringList notices;
    Restored r;
    Outcome o;
    if (kind == history::kKindBill) {
        o = restoreBill(db, c, label, notices, r);
    } else if (kind == history::kKindMoney) {
        const QJsonArray rows = c.value(QStringLiteral("MoneyTable")).toArray();
        qint64 key = 0;
        // With bill 0 each row keeps its own MoneyBill, and putMoney adds its MoneySum back onto
        // that bill's paid amount.
        o = putMoney(db, rows, 0, label, notices, &key);
        r = {key, QStringLiteral("MoneyTable"), QStringLiteral("MoneyIndex")};
    } else if (kind == history::kKindPartner) {
        o = restoreNamed(db, c, QStringLiteral("Customer"), QStringLiteral("CustomerIndex"),
                         QStringLiteral("CustomerName"), kMsgNameTaken, r);
        // Each price is relinked to the partner's key as put back; the loop stops at the first
        // failure, including when restoreNamed itself failed.
        for (const QJsonValue &v : c.value(QStringLiteral("Price")).toArray()) {
            if (!o)
                break;
            QJsonObject price = v.toObject();
            price.insert(QStringLiteral("PriceCustomer"), r.key);
            if (putBack(db, QStringLiteral("Price"), QStringLiteral("PriceIndex"), price, o) < 0)
                break;
        }
    } else if (kind == history::kKindProduct) {
        o = restoreNamed(db, c, QStringLiteral("Product"), QStringLiteral("ProductIndex"),
                         QStringLiteral("ProductSerial"), kMsgSerialTakenProduct, r);
    } else if (kind == history::kKindAccount) {
        o = restoreNamed(db, c, QStringLiteral("Account"), QStringLiteral("AccountIndex"),
                         QStringLiteral("AccountName"), kMsgNameTaken, r);
        // Money rows are relinked to the account's key as put back before putMoney checks that the
        // account exists.
        QJsonArray money;
        for (const QJsonValue &v : c.value(QStringLiteral("MoneyTable")).toArray()) {
            QJsonObject m = v.toObject();
            m.insert(QStringLiteral("MoneyAccount"), r.key);
            money << m;
        }
        if (o)
            o = putMoney(db, money, 0, label, notices);
    } else {
        // An unknown kind is refused as if the entry were gone.
        o = Outcome::fail(kMsgGone);
    }
    if (!o)
        return o;
    // The bin entry is removed only after every row is back, within the same transaction.
    if (q.exec(QStringLiteral("DELETE FROM RecycleBin WHERE BinIndex = ?"), {binIndex}) < 0)
        return q.outcome();
    Outcome read;
    const QJsonObject after =
        r.table.isEmpty() ? QJsonObject() : history::rowOf(db, r.table, r.keyColumn, r.key, &read);
    if (!read)
        return read;
    // A bill's figures as its window shows them, as in its other entries.
    if (Outcome j = history::record(db, {history::kActionRecover,
                                         kind,
                                         r.key,
                                         label,
                                         {},
                                         kind == history::kKindBill ? goods::shownBill(after) : after});
        !j)
        return j;
    if (!t.commit())
        return t.outcome();
    // The restored message leads, followed by any renumbering notices; notice is filled only after
    // a successful commit.
    notices.prepend(kMsgRestored.arg(label));
    if (notice)
        *notice = notices.join(QLatin1Char('\n'));
    return Outcome::success();
}

// Only the exact administrator name passes; every other signed-in name is refused before any read.
Outcome purge(Database &db, qint64 binIndex, const QString &signedInUser)
{
    if (signedInUser != QStringLiteral("管理员"))
        return Outcome::fail(kMsgAdminOnly);
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Query q(db);
    if (!q.open(QStringLiteral("SELECT BinKind, BinKey, BinLabel FROM RecycleBin WHERE BinIndex = ?"),
                {binIndex}))
        return q.outcome();
    if (!q.next())
        return Outcome::fail(kMsgGone);
    // The journal entry is built from the bin row before the statement is finished and reused for
    // the DELETE.
    const history::Change c{history::kActionPurge,
                            q.text(QStringLiteral("BinKind")),
                            q.integer(QStringLiteral("BinKey")),
                            q.text(QStringLiteral("BinLabel")),
                            {},
                            {}};
    q.raw().finish();
    if (q.exec(QStringLiteral("DELETE FROM RecycleBin WHERE BinIndex = ?"), {binIndex}) < 0)
        return q.outcome();
    if (Outcome o = history::record(db, c); !o)
        return o;
    return t.commit() ? Outcome::success() : t.outcome();
}

// The cutoff is the database's timestamp minus days, in the same fixed-width text format as
// BinTime, so a text comparison orders them. Example: with days 90, every entry stamped before
// that time 90 days back goes.
Outcome purgeOlderThan(Database &db, int days, int *purged)
{
    if (purged)
        *purged = 0;
    if (days <= 0 || db.readOnly())
        return Outcome::success();
    const QString limit = QDateTime::fromString(history::timestamp(db), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                              .addDays(-days)
                              .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    Query q(db);
    // Nothing to do is the usual case: no writing transaction for it.
    if (!q.scalar(QStringLiteral("SELECT 1 FROM RecycleBin WHERE BinTime < ?"), {limit}).isValid())
        return q.outcome();
    // The transaction is opened only after the read above found at least one aged entry; a failed
    // read returns its outcome there.
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    const int n = q.exec(QStringLiteral("DELETE FROM RecycleBin WHERE BinTime < ?"), {limit});
    if (n < 0)
        return q.outcome();
    // A journal entry is written only when rows were removed, with the days and the count in its
    // label.
    if (n > 0)
        if (Outcome o = history::record(db, {history::kActionPurge,
                                             QStringLiteral("回收站"),
                                             0,
                                             QStringLiteral("保留 %1 天，清除 %2 条").arg(days).arg(n),
                                             {},
                                             {}});
            !o)
            return o;
    if (!t.commit())
        return t.outcome();
    // purged is set only after the commit succeeds, so it stays 0 on any failure.
    if (purged)
        *purged = n;
    return Outcome::success();
}

// A missing, non-numeric or negative setting gives kDefaultDays (90); 0 is kept and means nothing
// ages.
int keptDays(const QString &settingsFile)
{
    bool ok = false;
    const int days =
        Settings(settingsFile).read(keys::kMain, kSettingDays, QString::number(kDefaultDays)).toInt(&ok);
    return ok && days >= 0 ? days : kDefaultDays;
}

int addAgedCheck(Batch &batch, const QString &settingsFile)
{
    // Against this machine's clock, a day early so that no clock skew hides
    // an entry; the purge itself goes by the server's clock.
    const int days = keptDays(settingsFile);
    // Example: days 90 checks for entries stamped before now minus 89 days by the local clock.
    if (days <= 0)
        return -1;
    return batch.add(
        QStringLiteral("SELECT 1 FROM RecycleBin WHERE BinTime < ?"),
        {QDateTime::currentDateTime().addDays(1 - days).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}

void purgeOnOpen(Database &db, const QString &settingsFile)
{
    // Nothing aged is the usual case, told by one read (one round trip on a
    // server).
    Batch aged(db);
    const int check = addAgedCheck(aged, settingsFile);
    // Returns when nothing is kept to age, the set is read-only, or the batch ran and found no
    // aged row; if the batch fails, the full purge path still runs.
    if (check < 0 || db.readOnly() || (aged.run(kMsgOpenFailed) && aged.rows(check).isEmpty()))
        return;
    // A set without a RecycleBin table has nothing to purge.
    if (!db.hasTable(QStringLiteral("RecycleBin")))
        return;
    // purgeOlderThan is given the setting's days again and applies them against the server's
    // clock.
    if (const Outcome o = purgeOlderThan(db, keptDays(settingsFile)); !o)
        qCWarning(lcCore).noquote() << "recycle bin purge:" << o.message << "|" << o.detail;
}

} // namespace th::bin
