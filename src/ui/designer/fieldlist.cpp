/*
 * Builds the designer's field tree. Each data set and the variables get one top-level entry, whose
 * leaves carry the bracketed expression a drag will insert, and a fixed group of page and count
 * expressions follows them. showFor starts from a fixed list chosen by the template's file name,
 * merges in the sets and variables that a sample job built from the template text reports, and
 * then rebuilds the tree. Leaves keep their expression in a custom role, which currentExpression,
 * entryOf and mimeData read back. The drag payload uses DesignView's field mime type, so the view
 * accepts it.
 */
#include "ui/designer/fieldlist.h"

#include "report/samplejob.h"
#include "ui/designer/designview.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeData>

namespace th::designer {

namespace {

// Holds a leaf's expression; top-level entries never set it, so for them it reads as an empty
// string.
constexpr int kExpressionRole = Qt::UserRole + 1;

// One data set and its column names in display order; the set name "#" stands for the variables.
struct SetColumns {
    QString set;
    QStringList columns;
};

// What the program hands each bill and money template, beyond what the text uses.
QList<SetColumns> handedSets(const QString &fileName)
{
    // The lower-cased complete base name is matched. E.g. "BillSale.txt" gives "billsale", which
    // starts with "bill" and gets the bill sets; "BillReport.txt" gives "billreport" and falls
    // through.
    const QString name = QFileInfo(fileName).completeBaseName().toLower();
    if (name.startsWith(QLatin1String("bill")) && !name.startsWith(QLatin1String("billreport")))
        return {
            {QStringLiteral("Lines"),
             {QStringLiteral("StoreIndex"), QStringLiteral("StoreSerial"), QStringLiteral("StoreName"),
              QStringLiteral("StoreType"), QStringLiteral("StoreUnit"), QStringLiteral("StoreNumber2"),
              QStringLiteral("StorePrice"), QStringLiteral("StoreSum"), QStringLiteral("StoreRemark")}},
            {QStringLiteral("Bill"),
             {QStringLiteral("BillIndex"), QStringLiteral("BillKind"), QStringLiteral("BillSerial"),
              QStringLiteral("BillCreateTime"), QStringLiteral("BillUser"), QStringLiteral("BillMoney2"),
              QStringLiteral("BillSum2"), QStringLiteral("LeftMoney"), QStringLiteral("BillPower"),
              QStringLiteral("BillRemark")}},
            {QStringLiteral("PrintBigFont"), {QStringLiteral("BigFontValue")}},
            {QStringLiteral("#"),
             {QStringLiteral("CompanyName"), QStringLiteral("CompanyPhone"), QStringLiteral("CompanyContact"),
              QStringLiteral("CompanyAddress"), QStringLiteral("MoneyCN"), QStringLiteral("PartnerKind"),
              QStringLiteral("PartnerCaption")}}};
    // Only the exact base name "money", in any case, gets the money sets.
    if (name == QLatin1String("money"))
        return {
            {QStringLiteral("Money"),
             {QStringLiteral("MoneySerial"), QStringLiteral("MoneyCreateTime"), QStringLiteral("MoneyUser"),
              QStringLiteral("MoneyReason"), QStringLiteral("MoneyType"), QStringLiteral("MoneyToken"),
              QStringLiteral("MSum"), QStringLiteral("MoneyRemark"), QStringLiteral("MoneyPower")}},
            {QStringLiteral("Account"), {QStringLiteral("AccountName")}},
            {QStringLiteral("#"),
             {QStringLiteral("MoneyCN"), QStringLiteral("MoneyKind"), QStringLiteral("CompanyName"),
              QStringLiteral("CompanyPhone"), QStringLiteral("CompanyContact"),
              QStringLiteral("CompanyAddress")}}};
    // Any other name hands over nothing, so the list shows only what the text itself uses.
    return {};
}

const QHash<QString, QString> &titles()
{
    // Keys are lower-case so that titleOf can look up a name in any case; the function-local
    // static is built once, on first call.
    static const QHash<QString, QString> t{
        {QStringLiteral("lines"), QStringLiteral("单据明细")},
        {QStringLiteral("bill"), QStringLiteral("单据表头")},
        {QStringLiteral("printbigfont"), QStringLiteral("大写金额")},
        {QStringLiteral("customer"), QStringLiteral("往来单位")},
        {QStringLiteral("money"), QStringLiteral("收支单据")},
        {QStringLiteral("account"), QStringLiteral("帐户")},
        {QStringLiteral("printlist"), QStringLiteral("报表说明")},
        {QStringLiteral("storeindex"), QStringLiteral("明细编号")},
        {QStringLiteral("storeserial"), QStringLiteral("货品编号")},
        {QStringLiteral("storename"), QStringLiteral("货品名称")},
        {QStringLiteral("storetype"), QStringLiteral("规格")},
        {QStringLiteral("storeunit"), QStringLiteral("单位")},
        {QStringLiteral("storenumber2"), QStringLiteral("数量")},
        {QStringLiteral("storenumber"), QStringLiteral("数量")},
        {QStringLiteral("storeprice"), QStringLiteral("单价")},
        {QStringLiteral("storesum"), QStringLiteral("金额")},
        {QStringLiteral("storeremark"), QStringLiteral("备注")},
        {QStringLiteral("storeclass"), QStringLiteral("货品类别")},
        {QStringLiteral("billindex"), QStringLiteral("单据编号（内部）")},
        {QStringLiteral("billkind"), QStringLiteral("单据类型")},
        {QStringLiteral("billserial"), QStringLiteral("单据号")},
        {QStringLiteral("billcreatetime"), QStringLiteral("开单日期")},
        {QStringLiteral("billuser"), QStringLiteral("往来单位")},
        {QStringLiteral("billmoney2"), QStringLiteral("已付订金")},
        {QStringLiteral("billsum2"), QStringLiteral("单据金额")},
        {QStringLiteral("leftmoney"), QStringLiteral("未付金额")},
        {QStringLiteral("billpower"), QStringLiteral("制单人")},
        {QStringLiteral("billremark"), QStringLiteral("单据备注")},
        {QStringLiteral("billcost"), QStringLiteral("成本")},
        {QStringLiteral("billearn"), QStringLiteral("利润")},
        {QStringLiteral("bigfontvalue"), QStringLiteral("合计金额（大写）")},
        {QStringLiteral("companyname"), QStringLiteral("公司名称")},
        {QStringLiteral("companyphone"), QStringLiteral("公司电话")},
        {QStringLiteral("companycontact"), QStringLiteral("联系人")},
        {QStringLiteral("companyaddress"), QStringLiteral("公司地址")},
        {QStringLiteral("moneycn"), QStringLiteral("大写金额")},
        {QStringLiteral("partnerkind"), QStringLiteral("客户或供应商")},
        {QStringLiteral("partnercaption"), QStringLiteral("“客户：”或“供应商：”")},
        {QStringLiteral("moneykind"), QStringLiteral("收支种类")},
        {QStringLiteral("moneyserial"), QStringLiteral("单据编号")},
        {QStringLiteral("moneycreatetime"), QStringLiteral("日期")},
        {QStringLiteral("moneyuser"), QStringLiteral("往来单位")},
        {QStringLiteral("moneyreason"), QStringLiteral("收支项目")},
        {QStringLiteral("moneytype"), QStringLiteral("款项类别")},
        {QStringLiteral("moneytoken"), QStringLiteral("票据号")},
        {QStringLiteral("msum"), QStringLiteral("金额")},
        {QStringLiteral("moneyremark"), QStringLiteral("备注")},
        {QStringLiteral("moneypower"), QStringLiteral("经手人")},
        {QStringLiteral("accountname"), QStringLiteral("帐户名称")},
        {QStringLiteral("customername"), QStringLiteral("单位名称")},
        {QStringLiteral("customerlisttype"), QStringLiteral("客户或供应商")},
        {QStringLiteral("listvalue"), QStringLiteral("内容")},
        {QStringLiteral("productserial"), QStringLiteral("货品编号")},
        {QStringLiteral("productname"), QStringLiteral("货品名称")},
        {QStringLiteral("producttype"), QStringLiteral("规格")},
        {QStringLiteral("productunit"), QStringLiteral("单位")},
        {QStringLiteral("productclass"), QStringLiteral("类别")},
        {QStringLiteral("productcount"), QStringLiteral("库存")},
        {QStringLiteral("productwarnnum"), QStringLiteral("警戒数量")},
    };
    return t;
}

} // namespace

FieldList::FieldList(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("fieldList"));
    setHeaderLabels({QStringLiteral("字段"), QStringLiteral("名称")});
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(true);
}

QString FieldList::titleOf(const QString &name)
{
    // Falls back to the name as given, so an unknown column "Foo" shows as "Foo".
    return titles().value(name.toLower(), name);
}

void FieldList::showFor(const QString &text, const QString &fileName)
{
    // The handed-over sets come first, so their column order leads; names found in the text are
    // appended after them.
    QList<SetColumns> sets = handedSets(fileName);
    // Merges one column into its set. Sets match case-insensitively, and a column already present
    // in any case is not added again. An unknown set is appended at the end with that single
    // column. E.g. add("lines", "storename") for a bill template finds "Lines", sees StoreName
    // there, and changes nothing.
    auto add = [&sets](const QString &set, const QString &column) {
        for (SetColumns &s : sets)
            if (s.set.compare(set, Qt::CaseInsensitive) == 0) {
                if (!s.columns.contains(column, Qt::CaseInsensitive))
                    s.columns << column;
                return;
            }
        sets << SetColumns{set, {column}};
    };
    report::Job job;
    // If no sample job can be built from the text, only the handed-over sets are shown.
    if (report::sampleJobForText(text, fileName, {}, job)) {
        for (const report::DataSet &ds : job.dataSets)
            for (const QString &c : ds.rows.columns)
                add(ds.name, c);
        // Every variable key of the sample job goes under "#".
        for (auto it = job.variables.cbegin(); it != job.variables.cend(); ++it)
            add(QStringLiteral("#"), it.key());
    }
    // The tree is rebuilt from scratch on each call, so the current entry is lost.
    clear();
    for (const SetColumns &s : sets) {
        // The variables group gets a fixed title and an empty second column. Its leaves use the
        // bare "[Name]" form, while data-set leaves use "[Set.Column]".
        const bool variables = s.set == QLatin1String("#");
        auto *top = new QTreeWidgetItem(
            this, {variables ? QStringLiteral("变量") : titleOf(s.set), variables ? QString() : s.set});
        // Enabled only, not selectable or draggable, so group headers cannot start a drag.
        top->setFlags(Qt::ItemIsEnabled);
        for (const QString &c : s.columns) {
            auto *leaf = new QTreeWidgetItem(top, {titleOf(c), c});
            leaf->setData(0, kExpressionRole,
                          variables ? QStringLiteral("[%1]").arg(c)
                                    : QStringLiteral("[%1.%2]").arg(s.set, c));
            leaf->setToolTip(0, leaf->data(0, kExpressionRole).toString());
        }
    }
    // A fixed group of built-in expressions follows the data; here the second column shows the
    // expression itself.
    auto *special = new QTreeWidgetItem(this, {QStringLiteral("页码与合计"), QString()});
    special->setFlags(Qt::ItemIsEnabled);
    const QList<std::pair<QString, QString>> built = {
        {QStringLiteral("序号"), QStringLiteral("[Line]")},
        {QStringLiteral("页码"), QStringLiteral("第 [Page] 页 / 共 [TotalPages] 页")},
        {QStringLiteral("今天日期"), QStringLiteral("[Date|yyyy-MM-dd]")},
        {QStringLiteral("行数"), QStringLiteral("[Count()]")}};
    for (const auto &[title, expr] : built) {
        auto *leaf = new QTreeWidgetItem(special, {title, expr});
        leaf->setData(0, kExpressionRole, expr);
    }
    expandAll();
    resizeColumnToContents(0);
}

QString FieldList::currentExpression() const
{
    // Empty when nothing is current or the current entry is a group header.
    return currentItem() ? currentItem()->data(0, kExpressionRole).toString() : QString();
}

QTreeWidgetItem *FieldList::entryOf(const QString &expression) const
{
    // Searches one level deep, at the leaves under each group, and returns the first exact match.
    // An expression listed under two groups is found in the earlier group.
    for (int i = 0; i < topLevelItemCount(); ++i)
        for (int c = 0; c < topLevelItem(i)->childCount(); ++c)
            if (topLevelItem(i)->child(c)->data(0, kExpressionRole).toString() == expression)
                return topLevelItem(i)->child(c);
    return nullptr;
}

QStringList FieldList::mimeTypes() const
{
    return {DesignView::fieldMimeType()};
}

QMimeData *FieldList::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    // Only the first entry is used, as the list allows a single selection. Returning nullptr for
    // an entry without an expression stops the drag.
    if (items.isEmpty() || items.first()->data(0, kExpressionRole).toString().isEmpty())
        return nullptr;
    auto *m = new QMimeData;
    // The expression is carried both as the field mime type, which DesignView accepts, and as
    // plain text for other drop targets.
    m->setData(DesignView::fieldMimeType(), items.first()->data(0, kExpressionRole).toString().toUtf8());
    m->setText(items.first()->data(0, kExpressionRole).toString());
    return m;
}

} // namespace th::designer
