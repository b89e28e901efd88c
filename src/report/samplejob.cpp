/*
 * Builds a print job filled with made-up rows and values, so a report template can be previewed
 * without real data. sampleJob and sampleJobForText reset the job, read the template from a file
 * or from text, and pass it to build. build reduces every [expression] the template uses to a
 * column of a named data set or to a variable. It then fills each set with rows from sampleValue
 * and each variable not supplied by the caller from sampleVariable.
 */
#include "report/samplejob.h"

#include "core/common/numbers.h"
#include "report/reporttemplate.h"

#include <QDate>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

namespace th::report {

namespace {

// Matches only at the end of the name, ignoring case: "SalePrice" and "TotalSum2" match, "Counter"
// does not.
bool looksNumeric(const QString &column)
{
    static const QRegularExpression re(QStringLiteral("(Sum\\d?|Money\\d?|Price\\w*|Number\\d?|Count|Amount|"
                                                      "Owe|Base|Original|WarnNum|In|Out|Cost|Earn)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(column).hasMatch();
}

// Tries in turn the fixed lists, date and time names, serial, index, the bill figures, numeric
// names, and finally a numbered placeholder. In a fixed list the row cycles through the entries,
// so row 4 of a three-entry list gives the second entry. `single` is true for every set except the
// master one.
QVariant sampleValue(const QString &column, int row, bool single)
{
    static const QMap<QString, QStringList> known{
        {QStringLiteral("storename"),
         {QStringLiteral("铜芯电线"), QStringLiteral("不锈钢合页"), QStringLiteral("LED灯泡"),
          QStringLiteral("电钻"), QStringLiteral("螺丝刀套装")}},
        {QStringLiteral("productname"),
         {QStringLiteral("铜芯电线"), QStringLiteral("不锈钢合页"), QStringLiteral("LED灯泡"),
          QStringLiteral("电钻"), QStringLiteral("螺丝刀套装")}},
        {QStringLiteral("storeunit"), {QStringLiteral("卷"), QStringLiteral("个"), QStringLiteral("只")}},
        {QStringLiteral("productunit"), {QStringLiteral("卷"), QStringLiteral("个"), QStringLiteral("只")}},
        {QStringLiteral("billuser"), {QStringLiteral("佳和超市")}},
        {QStringLiteral("customername"), {QStringLiteral("佳和超市"), QStringLiteral("良渚建材商店")}},
        {QStringLiteral("moneyuser"), {QStringLiteral("佳和超市")}},
        {QStringLiteral("billkind"), {QStringLiteral("销售出货单")}},
        {QStringLiteral("moneykind"), {QStringLiteral("财务收入单")}},
        {QStringLiteral("accountname"), {QStringLiteral("现金"), QStringLiteral("工商银行")}},
        {QStringLiteral("billpower"), {QStringLiteral("张三")}},
        {QStringLiteral("moneypower"), {QStringLiteral("张三")}},
        {QStringLiteral("bigfontvalue"), {amountInCapitals(1234.5)}},
    };
    const QString key = column.toLower();
    if (known.contains(key)) {
        const QStringList &v = known[key];
        return v.at(row % v.size());
    }
    // Today's date and a number of today, as a bill made now would carry.
    const QDate today = QDate::currentDate();
    // Each row adds one day, so the rows of a list show consecutive dates.
    if (key.contains(QLatin1String("time")) || key.contains(QLatin1String("date")))
        return today.addDays(row).toString(QStringLiteral("yyyy-MM-dd"));
    // Row 0 gives "CH" followed by today's yyMMdd and "01"; the row number is padded to two
    // digits.
    if (key.contains(QLatin1String("serial")))
        return QStringLiteral("CH%1%2")
            .arg(today.toString(QStringLiteral("yyMMdd")))
            .arg(row + 1, 2, 10, QLatin1Char('0'));
    // Row 0 gives 2, row 1 gives 3.
    if (key.endsWith(QLatin1String("index")))
        return qint64(row + 2);
    // A bill's own figures agree with each other: deposit + unpaid = total.
    static const QMap<QString, double> billFigures{{QStringLiteral("billmoney"), 200},
                                                   {QStringLiteral("billmoney2"), 200},
                                                   {QStringLiteral("leftmoney"), 1034.5}};
    // These only apply to single-record sets; in a repeated list the same names fall through to
    // the numeric pattern.
    if (single && billFigures.contains(key))
        return billFigures.value(key);
    // List rows vary: rows 0 to 3 give 12.5, 125, 237.5 and 50.
    if (looksNumeric(column))
        return single ? 1234.5 : double((row + 1) * 12.5 + (row % 3) * 100);
    return QStringLiteral("示例%1").arg(row + 1);
}

QVariant sampleVariable(const QString &name)
{
    static const QMap<QString, QVariant> known{
        {QStringLiteral("companyname"), QStringLiteral("示例商贸有限公司")},
        {QStringLiteral("companyphone"), QStringLiteral("0571-88888888")},
        {QStringLiteral("companycontact"), QStringLiteral("王经理")},
        {QStringLiteral("companyaddress"), QStringLiteral("杭州市西湖区文三路1号")},
        {QStringLiteral("moneycn"), amountInCapitals(1234.5)},
        {QStringLiteral("moneykind"), QStringLiteral("财务收入单")},
        {QStringLiteral("customerlisttype"), QStringLiteral("客户")},
        {QStringLiteral("partnerkind"), QStringLiteral("客户")},
        {QStringLiteral("partnercaption"), QStringLiteral("客户：")},
    };
    // Lookup lower-cases the name; any unknown name gets the one generic placeholder.
    return known.value(name.toLower(), QStringLiteral("示例"));
}

Outcome build(const Template &t, const Variables &variables, Job &out, int rows)
{
    // Matches a function-like expression such as "sum(Price)", capturing the name and the
    // argument.
    static const QRegularExpression call(QStringLiteral("^(\\w+)\\s*\\((.*)\\)$"));
    static const QStringList builtIn = {QStringLiteral("page"), QStringLiteral("totalpages"),
                                        QStringLiteral("line"), QStringLiteral("date"),
                                        QStringLiteral("time")};
    const Band *data = t.band(BandKind::Data);
    // The master set is named by the data band, is "Data" when the band names none, and is empty
    // when there is no data band.
    const QString master =
        data ? (data->dataSet.isEmpty() ? QStringLiteral("Data") : data->dataSet) : QString();
    QMap<QString, QStringList> sets; // set name → columns, in first-use order
    QStringList setOrder;
    auto addColumn = [&](const QString &set, const QString &column) {
        if (!sets.contains(set))
            setOrder << set;
        if (!sets[set].contains(column, Qt::CaseInsensitive))
            sets[set] << column;
    };
    // Listing the master first, with an empty column list, makes it the first data set even when
    // no expression names it.
    if (!master.isEmpty()) {
        setOrder << master;
        sets[master];
    }
    out.variables = variables;
    // Drops a "|format" suffix, a trailing "@digits" and a call wrapper, so "sum(Price)|0.00"
    // becomes "Price".
    for (QString e : t.expressions()) {
        const int bar = int(e.lastIndexOf(QLatin1Char('|')));
        if (bar >= 0)
            e = e.left(bar).trimmed();
        e.remove(QRegularExpression(QStringLiteral("@\\d+$")));
        const QRegularExpressionMatch m = call.match(e);
        if (m.hasMatch())
            e = m.captured(2).trimmed();
        if (e.isEmpty() || builtIn.contains(e.toLower()))
            continue;
        const int dot = int(e.indexOf(QLatin1Char('.')));
        // "Set.Column" goes to that set; requiring dot > 0 keeps a leading dot from naming an
        // empty set.
        if (dot > 0) {
            addColumn(e.left(dot), e.mid(dot + 1));
        } else if (m.hasMatch()) {
            // A call argument without a set is taken as a master column, except the argument of
            // count(...).
            if (!master.isEmpty() && m.captured(1).compare(QLatin1String("count"), Qt::CaseInsensitive) != 0)
                addColumn(master, e);
        } else if (!variables.contains(e)) {
            // A bare name counts as a master column when any data band item contains "[" followed
            // by it; otherwise it becomes a sample variable.
            bool isColumn = false;
            if (data)
                for (const Item &it : data->items)
                    if (it.content.contains(QLatin1Char('[') + e))
                        isColumn = true;
            if (isColumn)
                addColumn(master, e);
            else
                out.variables.insert(e, sampleVariable(e));
        }
    }
    for (const QString &name : setOrder) {
        DataSet ds;
        ds.name = name;
        ds.rows.columns = sets[name];
        // The master set gets the requested row count and every other set gets two rows.
        const int n = name == master ? rows : 2;
        for (int r = 0; r < n; ++r) {
            QVariantList row;
            for (const QString &c : ds.rows.columns)
                row << sampleValue(c, r, name != master);
            ds.rows.rows << row;
        }
        out.dataSets << ds;
    }
    return Outcome::success();
}

} // namespace

Outcome sampleJob(const QString &templatePath, const Variables &variables, Job &out, int rows)
{
    // Resetting first means a failed load returns a job holding only the template path.
    out = Job{};
    out.templatePath = templatePath;
    Template t;
    if (Outcome o = loadTemplate(templatePath, t); !o)
        return o;
    return build(t, variables, out, rows);
}

Outcome sampleJobForText(const QString &text, const QString &fileName, const Variables &variables, Job &out,
                         int rows)
{
    out = Job{};
    out.templatePath = fileName;
    Template t;
    // Messages get only the file's base name, while the job keeps fileName as given.
    if (Outcome o = parseTemplate(text, QFileInfo(fileName).fileName(), t); !o)
        return o;
    return build(t, variables, out, rows);
}

} // namespace th::report
