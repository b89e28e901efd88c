/*
 * Lists the importable fields of each kind, each with a key, a title and header synonyms ordered
 * best first, and guesses which sheet column feeds each field. guessMapping tries each of the
 * first rows as the header, compares cells and synonyms after normalizedTitle, and keeps the row
 * that maps the most fields. The field lists are built once, as statics inside fields, and fields,
 * missingColumnsMessage, describeMapping and templateSheet all walk them in the same order.
 * Customers and suppliers come from one builder, share their keys and differ only in titles and
 * some synonyms.
 */
#include "core/dataimport/columnmap.h"

#include <QRegularExpression>

namespace th::dataimport {

namespace {

// The key is built from Latin-1 text; both flags default to false, so most entries pass only a
// key, a title and synonyms.
FieldDef field(const char *key, const QString &title, const QStringList &synonyms, bool required = false,
               bool number = false)
{
    return FieldDef{QString::fromLatin1(key), title, synonyms, required, number};
}

// Shared by products and prices; the order is the preference, so a sheet with both a 货品编号 column
// and a 条码 column takes 货品编号.
const QStringList kSerialTitles{
    QStringLiteral("货品编号"), QStringLiteral("商品编号"),  QStringLiteral("产品编号"),
    QStringLiteral("编号"),     QStringLiteral("货号"),      QStringLiteral("商品货号"),
    QStringLiteral("商品代码"), QStringLiteral("货品代码"),  QStringLiteral("代码"),
    QStringLiteral("条码"),     QStringLiteral("条形码"),    QStringLiteral("商品条码"),
    QStringLiteral("code"),     QStringLiteral("sku"),       QStringLiteral("itemno"),
    QStringLiteral("barcode"),  QStringLiteral("productno"), QStringLiteral("serial")};

const QStringList kRemarkTitles{QStringLiteral("备注"),   QStringLiteral("备注信息"), QStringLiteral("说明"),
                                QStringLiteral("remark"), QStringLiteral("note"),     QStringLiteral("notes"),
                                QStringLiteral("memo")};

// Keys start with Customer for both kinds; only the titles and some synonyms change with
// `customer`.
QList<FieldDef> partnerFields(bool customer)
{
    const QString nameTitle = customer ? QStringLiteral("客户名称") : QStringLiteral("供应商名称");
    // The other kind's name title sits after the generic titles, so a sheet headed with it still
    // matches but ranks below them.
    QStringList names{nameTitle,
                      QStringLiteral("名称"),
                      customer ? QStringLiteral("客户") : QStringLiteral("供应商"),
                      QStringLiteral("单位名称"),
                      QStringLiteral("公司名称"),
                      QStringLiteral("往来单位"),
                      customer ? QStringLiteral("供应商名称") : QStringLiteral("客户名称"),
                      QStringLiteral("name"),
                      customer ? QStringLiteral("customer") : QStringLiteral("supplier"),
                      QStringLiteral("company")};
    // Only the name is required; CustomerOwe is the only number field of a partner.
    return {field("CustomerName", nameTitle, names, true),
            field("CustomerContact", QStringLiteral("联系人"),
                  {QStringLiteral("联系人"), QStringLiteral("联 系 人"), QStringLiteral("contact")}),
            field("CustomerHandPhone", QStringLiteral("手机号码"),
                  {QStringLiteral("手机号码"), QStringLiteral("手机"), QStringLiteral("移动电话"),
                   QStringLiteral("联系手机"), QStringLiteral("mobile"), QStringLiteral("cellphone")}),
            field("CustomerPhone", QStringLiteral("电话号码"),
                  {QStringLiteral("电话号码"), QStringLiteral("电话"), QStringLiteral("联系电话"),
                   QStringLiteral("固定电话"), QStringLiteral("座机"), QStringLiteral("phone"),
                   QStringLiteral("tel"), QStringLiteral("telephone")}),
            field("CustomerFax", QStringLiteral("传真号码"),
                  {QStringLiteral("传真号码"), QStringLiteral("传真"), QStringLiteral("fax")}),
            field("CustomerEmail", QStringLiteral("电子邮箱"),
                  {QStringLiteral("电子邮箱"), QStringLiteral("邮箱"), QStringLiteral("电子邮件"),
                   QStringLiteral("email"), QStringLiteral("e-mail")}),
            field("CustomerAddress", QStringLiteral("联系地址"),
                  {QStringLiteral("联系地址"), QStringLiteral("地址"), QStringLiteral("详细地址"),
                   QStringLiteral("address")}),
            field("CustomerRegion", QStringLiteral("省份地区"),
                  {QStringLiteral("省份地区"), QStringLiteral("地区"), QStringLiteral("区域"),
                   QStringLiteral("省份"), QStringLiteral("所在地区"), QStringLiteral("region"),
                   QStringLiteral("area")}),
            field("CustomerOwe", QStringLiteral("期初欠款"),
                  {QStringLiteral("期初欠款"), QStringLiteral("起初欠款"), QStringLiteral("欠款"),
                   customer ? QStringLiteral("期初应收") : QStringLiteral("期初应付"),
                   customer ? QStringLiteral("应收款") : QStringLiteral("应付款"),
                   QStringLiteral("openingdebt"), QStringLiteral("debt"), QStringLiteral("balance")},
                  false, true),
            field("CustomerRemark", QStringLiteral("备注信息"), kRemarkTitles)};
}

} // namespace

QList<Kind> allKinds()
{
    return {Kind::Products, Kind::Customers, Kind::Suppliers, Kind::Accounts, Kind::Prices};
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Products:
        return QStringLiteral("products");
    case Kind::Customers:
        return QStringLiteral("customers");
    case Kind::Suppliers:
        return QStringLiteral("suppliers");
    case Kind::Accounts:
        return QStringLiteral("accounts");
    case Kind::Prices:
        return QStringLiteral("prices");
    }
    return {};
}

// A linear search over allKinds; the match is case-sensitive, so "Products" gives none.
std::optional<Kind> kindFromName(const QString &name)
{
    for (Kind k : allKinds())
        if (kindName(k) == name)
            return k;
    return std::nullopt;
}

QString kindTitle(Kind kind)
{
    switch (kind) {
    case Kind::Products:
        return QStringLiteral("货品");
    case Kind::Customers:
        return QStringLiteral("客户");
    case Kind::Suppliers:
        return QStringLiteral("供应商");
    case Kind::Accounts:
        return QStringLiteral("帐户");
    case Kind::Prices:
        return QStringLiteral("客户报价");
    }
    return {};
}

// Each list is built on the first call and kept for the program's life, so the reference returned
// stays valid.
const QList<FieldDef> &fields(Kind kind)
{
    static const QList<FieldDef> products{
        field("ProductSerial", QStringLiteral("货品编号"), kSerialTitles, true),
        field("ProductName", QStringLiteral("货品名称"),
              {QStringLiteral("货品名称"), QStringLiteral("商品名称"), QStringLiteral("产品名称"),
               QStringLiteral("名称"), QStringLiteral("品名"), QStringLiteral("name"),
               QStringLiteral("productname"), QStringLiteral("item")},
              true),
        field("ProductClass", QStringLiteral("货品类别"),
              {QStringLiteral("货品类别"), QStringLiteral("商品类别"), QStringLiteral("类别"),
               QStringLiteral("分类"), QStringLiteral("品类"), QStringLiteral("商品分类"),
               QStringLiteral("class"), QStringLiteral("category")}),
        field("ProductType", QStringLiteral("货品规格"),
              {QStringLiteral("货品规格"), QStringLiteral("规格"), QStringLiteral("型号"),
               QStringLiteral("规格型号"), QStringLiteral("商品规格"), QStringLiteral("spec"),
               QStringLiteral("specs"), QStringLiteral("model"), QStringLiteral("type")}),
        field("ProductUnit", QStringLiteral("货品单位"),
              {QStringLiteral("货品单位"), QStringLiteral("单位"), QStringLiteral("计量单位"),
               QStringLiteral("unit")}),
        field("ProductPriceIn", QStringLiteral("进货单价"),
              {QStringLiteral("进货单价"), QStringLiteral("进价"), QStringLiteral("采购价"),
               QStringLiteral("进货价"), QStringLiteral("采购单价"), QStringLiteral("成本价"),
               QStringLiteral("purchaseprice"), QStringLiteral("cost")},
              false, true),
        field("ProductPriceOut", QStringLiteral("出货单价"),
              {QStringLiteral("出货单价"), QStringLiteral("售价"), QStringLiteral("零售价"),
               QStringLiteral("销售价"), QStringLiteral("销售单价"), QStringLiteral("出货价"),
               QStringLiteral("单价"), QStringLiteral("price"), QStringLiteral("saleprice")},
              false, true),
        field("ProductOriginal", QStringLiteral("期初库存"),
              {QStringLiteral("期初库存"), QStringLiteral("库存"), QStringLiteral("库存数量"),
               QStringLiteral("货品数量"), QStringLiteral("期初数量"), QStringLiteral("数量"),
               QStringLiteral("stock"), QStringLiteral("openingstock"), QStringLiteral("qty"),
               QStringLiteral("quantity")},
              false, true),
        field("ProductWarnNum", QStringLiteral("报警数量"),
              {QStringLiteral("报警数量"), QStringLiteral("库存下限"), QStringLiteral("预警数量"),
               QStringLiteral("警戒数量"), QStringLiteral("最低库存"), QStringLiteral("minstock"),
               QStringLiteral("warning")},
              false, true),
        field("ProductRemark", QStringLiteral("货品信息"),
              QStringList{QStringLiteral("货品信息")} + kRemarkTitles)};
    static const QList<FieldDef> customers = partnerFields(true);
    static const QList<FieldDef> suppliers = partnerFields(false);
    static const QList<FieldDef> accounts{
        field("AccountName", QStringLiteral("帐户名称"),
              {QStringLiteral("帐户名称"), QStringLiteral("账户名称"), QStringLiteral("帐户"),
               QStringLiteral("账户"), QStringLiteral("名称"), QStringLiteral("account"),
               QStringLiteral("name")},
              true),
        field("AccountBase", QStringLiteral("起初金额"),
              {QStringLiteral("起初金额"), QStringLiteral("期初金额"), QStringLiteral("期初余额"),
               QStringLiteral("余额"), QStringLiteral("金额"), QStringLiteral("openingbalance"),
               QStringLiteral("balance")},
              false, true)};
    static const QList<FieldDef> prices{
        field("CustomerName", QStringLiteral("客户名称"),
              {QStringLiteral("客户名称"), QStringLiteral("客户"), QStringLiteral("供应商名称"),
               QStringLiteral("供应商"), QStringLiteral("往来单位"), QStringLiteral("单位名称"),
               QStringLiteral("partner"), QStringLiteral("customer"), QStringLiteral("supplier")},
              true),
        field("ProductSerial", QStringLiteral("货品编号"), kSerialTitles, true),
        field("PriceValue", QStringLiteral("参考价格"),
              {QStringLiteral("参考价格"), QStringLiteral("价格"), QStringLiteral("特价"),
               QStringLiteral("协议价"), QStringLiteral("报价"), QStringLiteral("单价"),
               QStringLiteral("price")},
              true, true)};
    switch (kind) {
    case Kind::Products:
        return products;
    case Kind::Customers:
        return customers;
    case Kind::Suppliers:
        return suppliers;
    case Kind::Accounts:
        return accounts;
    case Kind::Prices:
        return prices;
    }
    // Reached only for a value outside the enum.
    return products;
}

// Example: "进价（元）：" loses "（元）" and then the trailing colon and gives "进价"; "Product_No *" gives
// "productno".
QString normalizedTitle(const QString &title)
{
    QString t = title;
    // Either bracket style opens or closes a group, so a mixed pair such as "(元）" is removed as
    // well.
    static const QRegularExpression unit(QStringLiteral("[（(][^）)]*[）)]"));
    t.remove(unit);
    QString out;
    // Blanks, ASCII and full-width asterisks and underscores go from anywhere in the title, not
    // only from its ends.
    for (QChar c : t)
        if (!c.isSpace() && c != QLatin1Char('*') && c != QChar(u'＊') && c != QLatin1Char('_'))
            out += c;
    // Colons are stripped after the blanks, so "名称 ：" also ends as "名称".
    while (out.endsWith(QLatin1Char(':')) || out.endsWith(QChar(u'：')))
        out.chop(1);
    // Lowering makes Latin titles match whatever their case: "SKU" matches "sku".
    return out.toLower();
}

ColumnMapping guessMapping(Kind kind, const SheetTable &table)
{
    const QList<FieldDef> &defs = fields(kind);
    ColumnMapping best;
    int bestCount = 0;
    // At most 20 rows are tried; an empty table yields the default mapping: header row 0 and no
    // columns.
    const int scan = int(qMin<qsizetype>(table.rows.size(), 20));
    for (int h = 0; h < scan; ++h) {
        const QStringList &cells = table.rows[h].cells;
        ColumnMapping m;
        m.headerIndex = h;
        QHash<QString, int> rank;
        for (int c = 0; c < cells.size(); ++c) {
            const QString title = normalizedTitle(cells[c]);
            if (title.isEmpty())
                continue;
            // Fields are tried in list order and the loop stops at the first field that knows the
            // title, so a title shared by two fields is only ever offered to the earlier one, even
            // when that field keeps a better column.
            for (const FieldDef &f : defs) {
                qsizetype r = -1;
                // r becomes the index of the first synonym that matches, so a lower r means a
                // better title.
                for (qsizetype s = 0; s < f.synonyms.size() && r < 0; ++s)
                    if (normalizedTitle(f.synonyms[s]) == title)
                        r = s;
                if (r < 0)
                    continue;
                // The best synonym wins; between equals, the leftmost column.
                if (!m.columns.contains(f.key) || r < rank.value(f.key)) {
                    m.columns.insert(f.key, c);
                    rank.insert(f.key, int(r));
                }
                break;
            }
        }
        // Only a strictly larger count replaces the best row, so on a tie the upper row wins, and
        // a sheet where nothing matches keeps the default mapping.
        if (m.columns.size() > bestCount) {
            best = m;
            bestCount = int(m.columns.size());
        }
    }
    return best;
}

// Required fields without a column are listed in field order, joined with "、"; all present gives
// an empty message.
QString missingColumnsMessage(Kind kind, const ColumnMapping &mapping)
{
    QStringList missing;
    for (const FieldDef &f : fields(kind))
        if (f.required && mapping.column(f.key) < 0)
            missing << QStringLiteral("“%1”").arg(f.title);
    if (missing.isEmpty())
        return {};
    return QStringLiteral("表格中找不到%1列，请检查标题行或指定对应的列")
        .arg(missing.join(QStringLiteral("、")));
}

// Bijective base 26 with no zero digit: column 27 gives c = 28, whose last letter is (27 % 26) =
// B; then c = 27 / 26 = 1 gives A, so "AB". Column 25 gives c = 26, which yields only Z. A
// negative column gives empty text.
QString columnLetters(int column)
{
    QString s;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(char16_t(u'A' + (c - 1) % 26)));
    return s;
}

QStringList describeMapping(Kind kind, const SheetTable &table, const ColumnMapping &mapping)
{
    QStringList lines;
    // A header index past the end yields an empty list, and header.value(c) then gives empty text
    // instead of reading out of range.
    const QStringList header =
        mapping.headerIndex < table.rows.size() ? table.rows[mapping.headerIndex].cells : QStringList();
    for (const FieldDef &f : fields(kind)) {
        const int c = mapping.column(f.key);
        // Each field gets one line in field order, unmapped fields included, so the listing always
        // has as many lines as the kind has fields.
        lines << (c < 0 ? QStringLiteral("%1 ← （无）").arg(f.title)
                        : QStringLiteral("%1 ← %2 列“%3”")
                              .arg(f.title, columnLetters(c), header.value(c).trimmed()));
    }
    return lines;
}

// Values in each example row line up with the titles by position only, so a change to a field list
// needs the same change to its example rows here.
TemplateSheet templateSheet(Kind kind)
{
    TemplateSheet t;
    for (const FieldDef &f : fields(kind))
        t.titles << f.title;
    switch (kind) {
    case Kind::Products:
        // Ten values for the ten product fields; the numbers are doubles so they are written as
        // numbers and read back by the number fields.
        t.rows = {{QStringLiteral("A0001"), QStringLiteral("不锈钢螺丝"), QStringLiteral("五金"),
                   QStringLiteral("M3×10"), QStringLiteral("盒"), 2.5, 4.0, 100.0, 10.0,
                   QStringLiteral("每盒100只")},
                  {QStringLiteral("A0002"), QStringLiteral("活动扳手"), QStringLiteral("工具"),
                   QStringLiteral("12寸"), QStringLiteral("把"), 18.0, 28.0, 20.0, 5.0, QString()}};
        break;
    case Kind::Customers:
    // The braces give `customer` a scope of its own, which a declaration inside a switch case
    // needs.
    case Kind::Suppliers: {
        const bool customer = kind == Kind::Customers;
        // Both partner kinds fill their ten fields in the same order; an empty string leaves a
        // cell blank, as in the second row's phone, fax and email.
        t.rows = {{customer ? QStringLiteral("华东五金商行") : QStringLiteral("永康工具厂"),
                   QStringLiteral("张先生"), QStringLiteral("13800000000"), QStringLiteral("021-12345678"),
                   QString(), QStringLiteral("zhang@example.com"), QStringLiteral("上海市长宁区示例路1号"),
                   QStringLiteral("华东"), 1200.0, QString()},
                  {customer ? QStringLiteral("城南装修队") : QStringLiteral("宁波紧固件公司"),
                   QStringLiteral("李女士"), QStringLiteral("13900000000"), QString(), QString(), QString(),
                   QStringLiteral("杭州市示例街8号"), QStringLiteral("华东"), 0.0, QStringLiteral("月结")}};
        break;
    }
    case Kind::Accounts:
        t.rows = {{QStringLiteral("现金"), 1000.0}, {QStringLiteral("工商银行"), 50000.0}};
        break;
    case Kind::Prices:
        t.rows = {{QStringLiteral("华东五金商行"), QStringLiteral("A0001"), 3.8},
                  {QStringLiteral("华东五金商行"), QStringLiteral("A0002"), 26.0}};
        break;
    }
    return t;
}

} // namespace th::dataimport
