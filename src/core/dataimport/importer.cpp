/*
 * Turns a parsed sheet into an import plan and then writes that plan to the database. plan() loads
 * the stored records of the kind into a Planner, keyed by serial or name. It cleans each data
 * row's mapped cells in field order and hands them to the kind's Planner method, which checks
 * them, builds the column/value list to write and marks the row new, update, unchanged, skipped or
 * refused. apply() runs one insert shape and one update shape for every new and updated row inside
 * a single transaction, records a journal event and commits. Keys already met are kept in the
 * Planner across rows, so when a key repeats the earlier sheet row wins.
 */
#include "core/dataimport/importer.h"

#include "core/common/numbers.h"
#include "core/db/query.h"
#include "core/history/journal.h"
#include "core/money/accountservice.h"
#include "core/partners/partnerservice.h"
#include "core/partners/priceservice.h"
#include "core/products/productservice.h"

#include <QHash>

namespace th::dataimport {

namespace {

// A cell as it is imported: trimmed (also of ideographic and no-break spaces).
QString cleaned(const QString &cell)
{
    // QString::trimmed removes whitespace at both ends only; spaces inside the cell stay.
    return cell.trimmed();
}

// True for any character in the Unicode control category, such as \n, \r or \t. plan() refuses a
// row when any mapped cell holds one.
bool hasControl(const QString &text)
{
    for (QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// The number a cell holds, read as a typed number; `allowMinus` lets an
// opening debt be a credit. The text handed to the editors' checks goes to `text`.
std::optional<double> cellNumber(const FieldDef &f, const QString &cell, bool allowMinus, QString &text,
                                 QString &reason)
{
    // The sign is cut off only when allowMinus is set. Otherwise a leading minus stays in t, and a
    // failed read then gets the "cannot be negative" reason instead of the reader's own message.
    QString t = normalizedNumberText(cell);
    const bool minus = allowMinus && t.startsWith(QLatin1Char('-'));
    if (minus)
        t = t.mid(1).trimmed();
    QString message;
    const std::optional<double> v = readTypedNumber(t, &message);
    if (!v) {
        reason = normalizedNumberText(t).startsWith(QLatin1Char('-'))
                     ? QStringLiteral("“%1”不能为负数").arg(f.title)
                     : QStringLiteral("“%1”：%2").arg(f.title, message);
        return std::nullopt;
    }
    // An empty cell that the reader accepted is handed on as "0". The minus is put back only for a
    // non-zero value, so "-0" gives text "0", while "-12.5" gives text "-12.5" and value -12.5.
    text = t.isEmpty() ? QStringLiteral("0") : normalizedNumberText(t);
    if (minus && *v != 0)
        text.prepend(QLatin1Char('-'));
    return minus ? -*v : *v;
}

// Two doubles count as equal when amountText prints them alike, so a difference it does not show
// never turns a row into an update.
bool sameNumber(const QVariant &stored, double value)
{
    return amountText(stored.toDouble()) == amountText(value);
}

// What the row's values change on a stored record: nothing means unchanged.
bool differs(const ColumnValues &write, const QHash<QString, QVariant> &stored)
{
    // Only the columns being written are compared; stored columns the row does not write are
    // ignored. A missing or NULL stored value reads as an empty string, so an empty text cell
    // against it counts as unchanged.
    for (const auto &[column, value] : write) {
        const QVariant old = stored.value(column);
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int) {
            if (!sameNumber(old, value.toDouble()))
                return true;
        } else if (old.toString() != value.toString()) {
            return true;
        }
    }
    return false;
}

using Record = QHash<QString, QVariant>;

// Reads `columns` of every record of `table` past its reserved row into key
// text -> record, by position so the names are as written here (the server
// reports them in lower case). The first record of a key wins: the set may
// hold two products of one number.
bool loadRecords(Database &db, const QString &table, const QStringList &columns, const QString &keyColumn,
                 QHash<QString, Record> &out, Outcome &outcome)
{
    // The first column is both the filter and the order. Ordering by index lets the record with
    // the lowest index win when a key repeats. Table and column names go into the SQL text
    // directly; every caller here passes fixed literals.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 > 1 ORDER BY %3")
                            .arg(columns.join(QStringLiteral(", ")), table, columns.first());
    Query q(db);
    if (!q.open(sql)) {
        outcome = q.outcome();
        return false;
    }
    // keyColumn must be one of columns; every call in plan() includes it.
    const qsizetype keyAt = columns.indexOf(keyColumn);
    while (q.next()) {
        const QString key = q.raw().value(int(keyAt)).toString();
        if (out.contains(key))
            continue;
        Record r;
        for (int i = 0; i < columns.size(); ++i)
            r.insert(columns[i], q.raw().value(i));
        out.insert(key, r);
    }
    // Success is reported even when no record matched, leaving out empty.
    outcome = Outcome::success();
    return true;
}

QVariant storedValue(const Record &r, const QString &column)
{
    return r.value(column);
}

// State for one plan() run, owned by plan(). existing is loaded before any row is planned and is
// only read afterwards, so pointers into it stay valid for the whole run. Each kind method returns
// false after refusing a row and true once the row has a result; plan() ignores the return value
// and reads row.result.
struct Planner {
    Database &db;
    Kind kind;
    const QList<FieldDef> &defs;
    const ImportOptions &options;
    QHash<QString, Record> existing; // by the kind's key text
    QHash<QString, Record> others;   // partners: by name, for the other side; prices: products
    QHash<QString, int> seen;        // key in the file -> first sheet row

    // The row's value of a field; empty when the field has no column.
    QString value(const PlannedRow &row, const QString &key) const
    {
        // row.values holds one entry per field in defs order, because plan() appends them in that
        // order. The position found here is therefore the value's index.
        for (int i = 0; i < defs.size(); ++i)
            if (defs[i].key == key)
                return row.values.value(i);
        return {};
    }
    bool mapped(const ColumnMapping &m, const QString &key) const { return m.column(key) >= 0; }

    // Returns false so that a kind method can end with `return refuse(...)`.
    bool refuse(PlannedRow &row, const QString &reason)
    {
        row.result = RowResult::Refused;
        row.reason = reason;
        return false;
    }

    // A key met twice in the file: the later rows are refused.
    bool firstInFile(PlannedRow &row, const QString &key, const QString &what)
    {
        // The key is recorded before the later checks run. A first row that is refused afterwards,
        // for a bad number for example, still makes every later row with the same key a duplicate.
        // Rows refused earlier, such as those with an empty key, are not recorded.
        const auto it = seen.constFind(key);
        if (it != seen.constEnd())
            return refuse(row, QStringLiteral("%1在表格中重复（第 %2 行已有）").arg(what).arg(*it));
        seen.insert(key, row.sheetRow);
        return true;
    }

    // New, or for a stored record update / unchanged / skipped.
    void decide(PlannedRow &row, const Record *stored, qint64 key)
    {
        // key is the stored record's index. It goes to row.existing, which apply() binds as the
        // update's WHERE value.
        if (!stored) {
            row.result = RowResult::New;
            return;
        }
        row.existing = key;
        // With updates turned off, a stored record is skipped even when the row's values match it
        // exactly.
        if (!options.updateExisting)
            row.result = RowResult::Skipped;
        else
            row.result = differs(row.write, *stored) ? RowResult::Update : RowResult::Unchanged;
    }

    bool product(PlannedRow &row, const ColumnMapping &m)
    {
        const QString serial = value(row, QStringLiteral("ProductSerial"));
        if (serial.isEmpty())
            return refuse(row, products::kMsgSerialEmpty);
        if (!firstInFile(row, serial, QStringLiteral("货品编号“%1”").arg(serial)))
            return false;
        const auto found = existing.constFind(serial);
        const Record *stored = found == existing.constEnd() ? nullptr : &*found;
        // Columns the sheet does not have keep what is stored.
        products::ProductInput in;
        // A mapped column always takes the cell, even an empty one, so an empty cell clears a
        // stored text. An unmapped column on a new product stays empty.
        const auto text = [&](const QString &key, QString &target) {
            if (mapped(m, key))
                target = value(row, key);
            else if (stored)
                target = storedValue(*stored, key).toString();
        };
        in.serial = serial;
        text(QStringLiteral("ProductClass"), in.productClass);
        text(QStringLiteral("ProductName"), in.name);
        text(QStringLiteral("ProductType"), in.type);
        text(QStringLiteral("ProductUnit"), in.unit);
        text(QStringLiteral("ProductRemark"), in.remark);
        // The editor's order: the texts it requires before the numbers.
        if (in.name.isEmpty())
            return refuse(row, products::kMsgNameEmpty);
        if (in.type.isEmpty())
            return refuse(row, products::kMsgTypeEmpty);
        // Unmapped numbers on a stored product are turned back into text so that products::check
        // reads them the same way as typed cells. The warning count becomes whole-number text; the
        // amounts go through amountText.
        const std::pair<const char *, QString *> numbers[] = {{"ProductPriceIn", &in.priceIn},
                                                              {"ProductPriceOut", &in.priceOut},
                                                              {"ProductOriginal", &in.original},
                                                              {"ProductWarnNum", &in.warnNum}};
        for (const auto &[column, target] : numbers) {
            const QString key = QString::fromLatin1(column);
            if (mapped(m, key)) {
                QString reason;
                // The field definition supplies the title used in the refusal text. fieldIndex
                // falls back to the first field when no definition has the key.
                const FieldDef &f = defs[fieldIndex(key)];
                if (!cellNumber(f, value(row, key), false, *target, reason))
                    return refuse(row, reason);
            } else if (stored) {
                const QVariant v = storedValue(*stored, key);
                *target = key == QLatin1String("ProductWarnNum") ? QString::number(v.toLongLong())
                                                                 : amountText(v.toDouble());
            }
        }
        products::ProductValues v;
        // check turns the texts into numbers in v. The write takes its texts from in and its
        // numbers from v.
        if (Outcome o = products::check(in, &v); !o)
            return refuse(row, o.message);
        // apply() builds its statements from the first new or updated row and binds every row's
        // values in list order. Every row of one kind must therefore list the same columns in the
        // same order.
        row.write = {{QStringLiteral("ProductSerial"), in.serial},
                     {QStringLiteral("ProductClass"), in.productClass},
                     {QStringLiteral("ProductName"), in.name},
                     {QStringLiteral("ProductType"), in.type},
                     {QStringLiteral("ProductUnit"), in.unit},
                     {QStringLiteral("ProductRemark"), in.remark},
                     {QStringLiteral("ProductPriceIn"), v.priceIn},
                     {QStringLiteral("ProductPriceOut"), v.priceOut},
                     {QStringLiteral("ProductOriginal"), v.original},
                     {QStringLiteral("ProductWarnNum"), v.warnNum}};
        decide(row, stored, stored ? storedValue(*stored, QStringLiteral("ProductIndex")).toLongLong() : 0);
        return true;
    }

    bool partner(PlannedRow &row, const ColumnMapping &m)
    {
        // The type chosen by the import kind is checked against the stored record and written as
        // CustomerType on new records in apply().
        const int type = kind == Kind::Customers ? partners::kTypeCustomer : partners::kTypeSupplier;
        const QString name = value(row, QStringLiteral("CustomerName"));
        if (name.isEmpty())
            return refuse(row, partners::kMsgNameEmpty);
        if (!firstInFile(row, name, QStringLiteral("名称“%1”").arg(name)))
            return false;
        const auto found = existing.constFind(name);
        const Record *stored = found == existing.constEnd() ? nullptr : &*found;
        // Customers and suppliers share one list of names.
        if (stored && storedValue(*stored, QStringLiteral("CustomerType")).toInt() != type)
            return refuse(row, type == partners::kTypeCustomer
                                   ? QStringLiteral("“%1”已是供应商的名称，客户和供应商不能同名").arg(name)
                                   : QStringLiteral("“%1”已是客户的名称，客户和供应商不能同名").arg(name));
        partners::PartnerInput in;
        const std::pair<const char *, QString *> texts[] = {
            {"CustomerName", &in.name},       {"CustomerRegion", &in.region},
            {"CustomerContact", &in.contact}, {"CustomerHandPhone", &in.handPhone},
            {"CustomerPhone", &in.phone},     {"CustomerFax", &in.fax},
            {"CustomerEmail", &in.email},     {"CustomerAddress", &in.address},
            {"CustomerRemark", &in.remark}};
        // The same rule as for products applies: a mapped column takes the cell, and an unmapped
        // one keeps the stored text or stays empty on a new record.
        for (const auto &[column, target] : texts) {
            const QString key = QString::fromLatin1(column);
            if (mapped(m, key))
                *target = value(row, key);
            else if (stored)
                *target = storedValue(*stored, key).toString();
        }
        in.name = name;
        const QString oweKey = QStringLiteral("CustomerOwe");
        // A negative opening debt is accepted here (allowMinus), unlike any other number in the
        // import.
        if (mapped(m, oweKey)) {
            QString reason;
            if (!cellNumber(defs[fieldIndex(oweKey)], value(row, oweKey), true, in.owe, reason))
                return refuse(row, reason);
        } else if (stored) {
            in.owe = amountText(storedValue(*stored, oweKey).toDouble());
        }
        double owe = 0;
        // check parses in.owe into owe. The written value is that double, not the text.
        if (Outcome o = partners::check(in, &owe); !o)
            return refuse(row, o.message);
        row.write = {{QStringLiteral("CustomerName"), in.name},
                     {QStringLiteral("CustomerRegion"), in.region},
                     {QStringLiteral("CustomerContact"), in.contact},
                     {QStringLiteral("CustomerHandPhone"), in.handPhone},
                     {QStringLiteral("CustomerPhone"), in.phone},
                     {QStringLiteral("CustomerFax"), in.fax},
                     {QStringLiteral("CustomerEmail"), in.email},
                     {QStringLiteral("CustomerAddress"), in.address},
                     {QStringLiteral("CustomerRemark"), in.remark},
                     {QStringLiteral("CustomerOwe"), owe}};
        decide(row, stored, stored ? storedValue(*stored, QStringLiteral("CustomerIndex")).toLongLong() : 0);
        return true;
    }

    bool account(PlannedRow &row, const ColumnMapping &m)
    {
        const QString name = value(row, QStringLiteral("AccountName"));
        if (name.isEmpty())
            return refuse(row, money::kMsgAccountNameEmpty);
        if (!firstInFile(row, name, QStringLiteral("帐户“%1”").arg(name)))
            return false;
        const auto found = existing.constFind(name);
        const Record *stored = found == existing.constEnd() ? nullptr : &*found;
        const QString baseKey = QStringLiteral("AccountBase");
        // A new account whose sheet has no base column starts from "0".
        QString text = QStringLiteral("0");
        if (mapped(m, baseKey)) {
            QString reason;
            if (!cellNumber(defs[fieldIndex(baseKey)], value(row, baseKey), false, text, reason))
                return refuse(row, reason);
        } else if (stored) {
            text = amountText(storedValue(*stored, baseKey).toDouble());
        }
        double base = 0;
        // The base goes through the account service's own check, so the rules for imported and
        // typed balances match.
        if (Outcome o = money::AccountService::checkBase(text, &base); !o)
            return refuse(row, o.message);
        row.write = {{QStringLiteral("AccountName"), name}, {baseKey, base}};
        decide(row, stored, stored ? storedValue(*stored, QStringLiteral("AccountIndex")).toLongLong() : 0);
        return true;
    }

    // The key is the partner index and product index as decimal text joined by \n. It must be
    // built the same way in plan() and in price().
    QHash<QString, Record> prices; // "partner\nproduct" -> stored price row

    // existing holds every partner by name, customers and suppliers alike, and others holds
    // products by serial. Both lookups run before firstInFile, so a row naming an unknown partner
    // or product is not counted as a first occurrence.
    bool price(PlannedRow &row, const ColumnMapping &)
    {
        const QString name = value(row, QStringLiteral("CustomerName"));
        const QString serial = value(row, QStringLiteral("ProductSerial"));
        if (name.isEmpty())
            return refuse(row, partners::kMsgNameEmpty);
        if (serial.isEmpty())
            return refuse(row, products::kMsgSerialEmpty);
        const auto partner = existing.constFind(name);
        if (partner == existing.constEnd())
            return refuse(row, QStringLiteral("找不到客户或供应商“%1”").arg(name));
        const auto product = others.constFind(serial);
        if (product == others.constEnd())
            return refuse(row, QStringLiteral("找不到货品编号“%1”").arg(serial));
        // Cells with control characters never reach this method, so the \n in the joined key
        // cannot come from a name. Two different pairs therefore cannot produce the same key.
        if (!firstInFile(row, name + QLatin1Char('\n') + serial,
                         QStringLiteral("“%1”的货品“%2”").arg(name, serial)))
            return false;
        const QString valueKey = QStringLiteral("PriceValue");
        QString text, reason;
        const FieldDef &f = defs[fieldIndex(valueKey)];
        const QString cell = value(row, valueKey);
        // Unlike the other numbers, an empty price is refused instead of read as zero.
        if (cell.isEmpty())
            return refuse(row, QStringLiteral("“%1”不能为空").arg(f.title));
        if (!cellNumber(f, cell, false, text, reason))
            return refuse(row, reason);
        const auto v = partners::parsePrice(text);
        if (!v)
            return refuse(row, partners::kMsgPriceBad);
        const qint64 partnerIndex = storedValue(*partner, QStringLiteral("CustomerIndex")).toLongLong();
        const qint64 productIndex = storedValue(*product, QStringLiteral("ProductIndex")).toLongLong();
        // apply() removes other prices of the pair through write[0] and write[1] as product and
        // customer. This order must stay.
        row.write = {{QStringLiteral("PriceProduct"), productIndex},
                     {QStringLiteral("PriceCustomer"), partnerIndex},
                     {valueKey, *v}};
        // Customer index first, then product index, matching how plan() keys byPair from
        // PriceCustomer and PriceProduct.
        const auto found = prices.constFind(QString::number(partnerIndex) + QLatin1Char('\n') +
                                            QString::number(productIndex));
        const Record *stored = found == prices.constEnd() ? nullptr : &*found;
        decide(row, stored, stored ? storedValue(*stored, QStringLiteral("PriceIndex")).toLongLong() : 0);
        return true;
    }

    // Returns 0, the first field, when no definition has the key.
    int fieldIndex(const QString &key) const
    {
        for (int i = 0; i < defs.size(); ++i)
            if (defs[i].key == key)
                return i;
        return 0;
    }
};

} // namespace

QString resultText(RowResult result)
{
    switch (result) {
    case RowResult::New:
        return QStringLiteral("新增");
    case RowResult::Update:
        return QStringLiteral("更新");
    case RowResult::Unchanged:
        return QStringLiteral("不变");
    case RowResult::Skipped:
        return QStringLiteral("跳过");
    case RowResult::Refused:
        return QStringLiteral("有误");
    }
    return {};
}

int ImportPlan::count(RowResult r) const
{
    int n = 0;
    for (const PlannedRow &row : rows)
        n += row.result == r;
    return n;
}

// Unchanged rows are counted together with skipped ones. The refused count appears only when there
// are refused rows.
QString ImportPlan::summary() const
{
    QString s = QStringLiteral("新增 %1 条，更新 %2 条，跳过 %3 条")
                    .arg(count(RowResult::New))
                    .arg(count(RowResult::Update))
                    .arg(count(RowResult::Skipped) + count(RowResult::Unchanged));
    if (hasRefused())
        s += QStringLiteral("，有误 %1 条").arg(count(RowResult::Refused));
    return s;
}

// The width is the largest of the header and the cell counts of refused rows. Missing titles are
// padded with empty strings, and the reason column goes last. For example, a header of 3 and a
// refused row of 5 cells give titles of 3 + 2 empty + reason, which is 6 columns.
TemplateSheet refusedSheet(const ImportPlan &plan)
{
    TemplateSheet out;
    qsizetype width = plan.header.size();
    for (const PlannedRow &row : plan.rows)
        if (row.result == RowResult::Refused)
            width = qMax(width, row.cells.size());
    out.titles = plan.header;
    while (out.titles.size() < width)
        out.titles << QString();
    out.titles << QStringLiteral("错误原因");
    for (const PlannedRow &row : plan.rows) {
        if (row.result != RowResult::Refused)
            continue;
        QVariantList cells;
        for (qsizetype c = 0; c < width; ++c)
            cells << row.cells.value(c);
        cells << QStringLiteral("第 %1 行：%2").arg(row.sheetRow).arg(row.reason);
        out.rows << cells;
    }
    return out;
}

// headerIndex is a position in table.rows, not a sheet line number. out.rows hold sheet numbers
// for messages.
Outcome plan(Database &db, Kind kind, const SheetTable &table, const ColumnMapping &mapping,
             const ImportOptions &options, ImportPlan &out, const ProgressFn &progress)
{
    out = ImportPlan{};
    out.kind = kind;
    if (const QString missing = missingColumnsMessage(kind, mapping); !missing.isEmpty())
        return Outcome::fail(missing);
    // The header is taken before the no-data check, so a failed plan still carries the titles. For
    // example, headerIndex 0 with a single row sets the header and then fails.
    if (mapping.headerIndex < table.rows.size())
        out.header = table.rows[mapping.headerIndex].cells;
    if (mapping.headerIndex + 1 >= table.rows.size())
        return Outcome::fail(kMsgNoDataRows);

    Planner p{db, kind, fields(kind), options, {}, {}, {}, {}};
    Outcome o;
    switch (kind) {
    case Kind::Products:
        if (!loadRecords(db, QStringLiteral("Product"),
                         {QStringLiteral("ProductIndex"), QStringLiteral("ProductSerial"),
                          QStringLiteral("ProductClass"), QStringLiteral("ProductName"),
                          QStringLiteral("ProductType"), QStringLiteral("ProductUnit"),
                          QStringLiteral("ProductOriginal"), QStringLiteral("ProductPriceIn"),
                          QStringLiteral("ProductPriceOut"), QStringLiteral("ProductWarnNum"),
                          QStringLiteral("ProductRemark")},
                         QStringLiteral("ProductSerial"), p.existing, o))
            return o;
        break;
    case Kind::Customers:
    case Kind::Suppliers:
    case Kind::Prices:
        // Prices need every partner by name, whatever its type, so the same load serves all three
        // kinds.
        if (!loadRecords(db, QStringLiteral("Customer"),
                         {QStringLiteral("CustomerIndex"), QStringLiteral("CustomerType"),
                          QStringLiteral("CustomerName"), QStringLiteral("CustomerRegion"),
                          QStringLiteral("CustomerContact"), QStringLiteral("CustomerHandPhone"),
                          QStringLiteral("CustomerPhone"), QStringLiteral("CustomerFax"),
                          QStringLiteral("CustomerEmail"), QStringLiteral("CustomerAddress"),
                          QStringLiteral("CustomerRemark"), QStringLiteral("CustomerOwe")},
                         QStringLiteral("CustomerName"), p.existing, o))
            return o;
        if (kind == Kind::Prices) {
            if (!loadRecords(db, QStringLiteral("Product"),
                             {QStringLiteral("ProductIndex"), QStringLiteral("ProductSerial")},
                             QStringLiteral("ProductSerial"), p.others, o))
                return o;
            // Keyed customer index then product index. Ordered by PriceIndex, so the lowest index
            // of a repeated pair is the one compared and updated.
            QHash<QString, Record> byPair;
            Query q(db);
            if (!q.open(
                    QStringLiteral("SELECT PriceIndex, PriceProduct, PriceCustomer, PriceValue FROM Price "
                                   "ORDER BY PriceIndex")))
                return q.outcome();
            while (q.next()) {
                const QString key = QString::number(q.raw().value(2).toLongLong()) + QLatin1Char('\n') +
                                    QString::number(q.raw().value(1).toLongLong());
                if (!byPair.contains(key))
                    byPair.insert(key, Record{{QStringLiteral("PriceIndex"), q.raw().value(0)},
                                              {QStringLiteral("PriceProduct"), q.raw().value(1)},
                                              {QStringLiteral("PriceCustomer"), q.raw().value(2)},
                                              {QStringLiteral("PriceValue"), q.raw().value(3)}});
            }
            p.prices = byPair;
        }
        break;
    case Kind::Accounts:
        if (!loadRecords(db, QStringLiteral("Account"),
                         {QStringLiteral("AccountIndex"), QStringLiteral("AccountName"),
                          QStringLiteral("AccountBase")},
                         QStringLiteral("AccountName"), p.existing, o))
            return o;
        break;
    }

    const QList<FieldDef> &defs = fields(kind);
    const qsizetype total = table.rows.size();
    out.rows.reserve(total - mapping.headerIndex - 1);
    for (qsizetype i = mapping.headerIndex + 1; i < total; ++i) {
        // Progress is checked every 1024 rows, counted from the start of table.rows. For example,
        // i = 2048 of 4096 reports 50. A false return from reportProgress cancels the plan.
        if ((i & 1023) == 0 && !reportProgress(progress, int(100 * i / total)))
            return Outcome::fail(kMsgCancelled);
        const SheetRow &sheetRow = table.rows[i];
        PlannedRow row;
        row.sheetRow = sheetRow.number;
        row.cells = sheetRow.cells;
        bool any = false;
        QString control;
        for (const FieldDef &f : defs) {
            const int c = mapping.column(f.key);
            // Unmapped fields still get an empty entry, so values stays aligned with defs for
            // Planner::value.
            const QString v = c < 0 ? QString() : cleaned(sheetRow.cells.value(c));
            // Only the first field holding a control character is named in the refusal.
            if (control.isEmpty() && hasControl(v))
                control = f.title;
            any = any || !v.isEmpty();
            row.values << v;
        }
        // A row empty in every mapped column is no record (a note beside the table).
        if (!any)
            continue;
        if (!control.isEmpty()) {
            p.refuse(row, QStringLiteral("“%1”含有换行符或其他控制字符").arg(control));
        } else {
            switch (kind) {
            case Kind::Products:
                p.product(row, mapping);
                break;
            case Kind::Customers:
            case Kind::Suppliers:
                p.partner(row, mapping);
                break;
            case Kind::Accounts:
                p.account(row, mapping);
                break;
            case Kind::Prices:
                p.price(row, mapping);
                break;
            }
        }
        // Every non-empty row is kept, refused ones included, so the summary and refusedSheet can
        // show them.
        out.rows << row;
    }
    if (out.rows.isEmpty())
        return Outcome::fail(kMsgNoDataRows);
    reportProgress(progress, 100);
    return Outcome::success();
}

Outcome apply(Database &db, const Session &session, const ImportPlan &plan, bool skipRefused,
              const ProgressFn &progress)
{
    // Unless the caller chose to skip them, one refused row stops the whole import before anything
    // is written.
    if (plan.hasRefused() && !skipRefused)
        return Outcome::fail(kMsgHasRefused.arg(plan.count(RowResult::Refused)));
    const QString table = plan.kind == Kind::Products   ? QStringLiteral("Product")
                          : plan.kind == Kind::Accounts ? QStringLiteral("Account")
                          : plan.kind == Kind::Prices   ? QStringLiteral("Price")
                                                        : QStringLiteral("Customer");
    const QString keyColumn = plan.kind == Kind::Products   ? QStringLiteral("ProductIndex")
                              : plan.kind == Kind::Accounts ? QStringLiteral("AccountIndex")
                              : plan.kind == Kind::Prices   ? QStringLiteral("PriceIndex")
                                                            : QStringLiteral("CustomerIndex");
    // What a new record gets beside the sheet's values.
    ColumnValues extra;
    // These columns are appended only to inserts; updates never touch type, owner or picture.
    if (plan.kind == Kind::Customers || plan.kind == Kind::Suppliers) {
        extra = {{QStringLiteral("CustomerType"),
                  plan.kind == Kind::Customers ? partners::kTypeCustomer : partners::kTypeSupplier},
                 {QStringLiteral("CustomerPower"), session.currentUser}};
    } else if (plan.kind == Kind::Accounts) {
        extra = {{QStringLiteral("AccountPower"), session.currentUser}};
    } else if (plan.kind == Kind::Products) {
        extra = {{QStringLiteral("ProductPicture"), QString()}};
    }

    // Every row of a kind writes the same columns: each statement is made once
    // and run with the row's values (prepared once on the connection).
    const auto columnsOf = [](const ColumnValues &values) {
        QStringList names;
        for (const auto &v : values)
            names << v.first;
        return names;
    };
    // One insert shape and one update shape are built from the first row of each result. This
    // works only because every row of a kind writes the same columns in the same order.
    QString insertSql, updateSql;
    for (const PlannedRow &row : plan.rows) {
        if (row.result == RowResult::New && insertSql.isEmpty()) {
            const QStringList names = columnsOf(row.write + extra);
            insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, names.join(QLatin1Char(',')),
                                 QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        } else if (row.result == RowResult::Update && updateSql.isEmpty()) {
            // Joining with " = ?, " after the leading "%2 = ?" gives, for columns A and B, "SET A
            // = ?, B = ? WHERE key = ?".
            updateSql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                            .arg(table, columnsOf(row.write).join(QStringLiteral(" = ?, ")), keyColumn);
        }
    }
    Binds extraValues;
    for (const auto &v : extra)
        extraValues << v.second;

    // Every write and the journal entry run in this transaction. A failure or cancel returns
    // before commit.
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    Query q(db);
    const qsizetype total = plan.rows.size();
    Binds values;
    for (qsizetype i = 0; i < total; ++i) {
        // Progress is checked every 512 rows. qMax keeps the division valid for an empty plan.
        if ((i & 511) == 0 && !reportProgress(progress, int(100 * i / qMax<qsizetype>(1, total))))
            return Outcome::fail(kMsgCancelled);
        const PlannedRow &row = plan.rows[i];
        // Unchanged, skipped and refused rows write nothing.
        if (row.result != RowResult::New && row.result != RowResult::Update)
            continue;
        values.clear();
        for (const auto &v : row.write)
            values << v.second;
        if (row.result == RowResult::New) {
            if (q.exec(insertSql, values + extraValues) < 0)
                return q.outcome();
            continue;
        }
        // The stored index goes last, matching the final ? of the WHERE clause.
        values << row.existing;
        if (q.exec(updateSql, values) < 0)
            return q.outcome();
        // One price per product and partner: a second row of the pair goes.
        if (plan.kind == Kind::Prices &&
            q.exec(QStringLiteral("DELETE FROM Price WHERE PriceProduct = ? AND PriceCustomer = ? AND "
                                  "PriceIndex <> ?"),
                   {row.write[0].second, row.write[1].second, row.existing}) < 0)
            return q.outcome();
    }
    if (!reportProgress(progress, 100))
        return Outcome::fail(kMsgCancelled);
    // The counts come from the plan; every new and updated row was written by the time this line
    // runs.
    const int added = plan.count(RowResult::New), changed = plan.count(RowResult::Update);
    const QString kindName = plan.kind == Kind::Products   ? history::kKindProduct
                             : plan.kind == Kind::Accounts ? history::kKindAccount
                             : plan.kind == Kind::Prices   ? history::kKindPrice
                                                           : history::kKindPartner;
    // The journal entry is written before commit, so its failure leaves the imported rows
    // uncommitted too.
    if (Outcome o = history::recordEvent(
            db, history::kActionImport,
            QStringLiteral("%1：新增 %2 条，修改 %3 条").arg(kindName).arg(added).arg(changed),
            {{QStringLiteral("新增"), added}, {QStringLiteral("修改"), changed}});
        !o)
        return o;
    if (!t.commit())
        return t.outcome();
    return Outcome::success();
}

} // namespace th::dataimport
