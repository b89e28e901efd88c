/*
 * Fills a fresh database with a demonstration shop inside one transaction: MasterWriter writes the
 * company details, staff, accounts, products, partners and special prices from the constant tables
 * below. While writing, it also builds a DemoBook holding each row's database index. writeBusiness
 * then uses that book to simulate the trading. The order of writes matters, because prices are
 * looked up by the partner and product indexes that were written before them. Any failed step
 * returns before the commit, so the data is only committed when every table has been written.
 */
#include "demodata.h"

#include "core/common/passwords.h"
#include "core/db/query.h"
#include "demobook.h"

namespace th::demo {

namespace {

// About four months of trading before the reference date.
constexpr int kDays = 120;

// The constant tables hold UTF-8 literals, and every text in them goes through this helper before
// reaching the database.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// supplier is a position in kSuppliers, not a database index, and is copied as is into
// DemoProduct::supplier. The first character of serial is the class letter that a partner's likes
// string is matched against.
struct ProductRow {
    const char *serial, *cls, *name, *type, *unit;
    double in, out, original;
    int warn, supplier;
};

// A hardware and small-appliance shop: five classes, six products each.
const ProductRow kProducts[] = {
    {"A001", "小家电", "电热水壶", "美的 MK-SH17 1.7L", "台", 68, 99, 20, 5, 0},
    {"A002", "小家电", "电饭煲", "苏泊尔 CFXB40 4L", "台", 185, 259, 12, 3, 0},
    {"A003", "小家电", "落地扇", "艾美特 FS4086", "台", 125, 179, 15, 4, 0},
    {"A004", "小家电", "电吹风", "飞科 FH6232 1800W", "个", 45, 69, 25, 6, 0},
    {"A005", "小家电", "电磁炉", "九阳 C21-SK805", "台", 158, 219, 10, 3, 0},
    {"A006", "小家电", "豆浆机", "九阳 DJ13B-D08D", "台", 210, 289, 8, 2, 0},
    {"B001", "照明灯具", "LED球泡灯", "欧普 9W E27 白光", "只", 6.5, 12, 200, 50, 1},
    {"B002", "照明灯具", "LED灯管", "欧普 T8 1.2米 18W", "支", 15, 25, 120, 30, 1},
    {"B003", "照明灯具", "吸顶灯", "欧普 MX420 24W 圆形", "套", 95, 148, 18, 5, 1},
    {"B004", "照明灯具", "护眼台灯", "欧普 MT-Q1 LED", "台", 58, 89, 20, 5, 1},
    {"B005", "照明灯具", "应急灯", "欧普 双头 LED", "台", 42, 68, 15, 4, 1},
    {"B006", "照明灯具", "LED筒灯", "欧普 4寸 7W", "只", 11, 19, 150, 40, 1},
    {"C001", "电工电料", "插线板", "正泰 五孔 3米", "个", 32, 49, 60, 15, 2},
    {"C002", "电工电料", "开关面板", "正泰 NEW2 单开单控", "只", 6.8, 12, 300, 80, 2},
    {"C003", "电工电料", "五孔插座", "正泰 NEW2 10A", "只", 7.5, 13, 300, 80, 2},
    {"C004", "电工电料", "电线", "正泰 BV2.5平方 100米", "卷", 168, 225, 40, 10, 2},
    {"C005", "电工电料", "空气开关", "正泰 DZ47-63 C32 2P", "只", 28, 42, 80, 20, 2},
    {"C006", "电工电料", "绝缘胶布", "永乐 18mm×10m", "卷", 1.8, 3.5, 500, 100, 5},
    {"D001", "五金工具", "手电钻", "东成 J1Z-FF02-10", "台", 135, 195, 10, 3, 3},
    {"D002", "五金工具", "螺丝刀套装", "东成 32件", "套", 48, 75, 20, 5, 3},
    {"D003", "五金工具", "活动扳手", "10寸", "把", 22, 35, 30, 8, 5},
    {"D004", "五金工具", "钢卷尺", "5米", "把", 8.5, 15, 80, 20, 5},
    {"D005", "五金工具", "羊角锤", "0.5kg", "把", 16, 26, 40, 10, 5},
    {"D006", "五金工具", "不锈钢合页", "4寸 加厚", "片", 2.2, 4, 400, 100, 5},
    {"E001", "卫浴洁具", "冷热水龙头", "九牧 32101", "个", 86, 128, 25, 6, 4},
    {"E002", "卫浴洁具", "花洒套装", "九牧 HMF268", "套", 320, 458, 6, 2, 4},
    {"E003", "卫浴洁具", "角阀", "九牧 不锈钢 4分", "只", 12, 20, 150, 40, 4},
    {"E004", "卫浴洁具", "不锈钢编织软管", "九牧 50cm", "根", 9, 16, 150, 40, 4},
    {"E005", "卫浴洁具", "防臭地漏", "九牧 T110", "个", 25, 39, 60, 15, 4},
    {"E006", "卫浴洁具", "缓降马桶盖", "通用 U型", "个", 65, 98, 12, 3, 4},
};

// likes lists product class letters, compared with the first character of product serials. owe is
// written to CustomerOwe and also becomes the partner's opening debt in the simulation.
struct PartnerRow {
    const char *name, *region, *contact, *mobile, *phone, *fax, *email, *address, *remark;
    double owe;
    const char *power, *likes;
    bool bulk;
};

// The order of this table is the position used for customers in the simulation. power holds either
// a staff name or a role text. collectDebts only checks whether it equals the sales clerk's name;
// any other value books the collection under the cashier.
const PartnerRow kCustomers[] = {
    {"湖墅装饰工程部", "拱墅区", "刘建华", "13805712345", "0571-88231456", "0571-88231457", "hsdecor@163.com",
     "杭州市拱墅区湖墅南路312号", "装修公司，月结", 2680, "张伟", "BCE", true},
    {"明辉水电安装队", "西湖区", "周明辉", "13967123456", "", "", "", "杭州市西湖区文三路88号2单元",
     "水电工程队，角阀软管用量大", 1350.5, "张伟", "CE", true},
    {"西溪花园物业管理处", "西湖区", "孙丽", "13757198765", "0571-85012233", "0571-85012234",
     "xixi_wy@126.com", "杭州市西湖区西溪路520号", "物业维修采购", 0, "财务主管", "BCD", false},
    {"佳和超市", "拱墅区", "吴佳和", "13588012345", "0571-88456789", "", "", "杭州市拱墅区大关路66号",
     "小家电代销", 0, "张伟", "AB", false},
    {"良渚建材商店", "余杭区", "沈国强", "13906511234", "0571-86171234", "", "",
     "杭州市余杭区良渚街道港南路15号", "", 860, "张伟", "CDE", false},
    {"恒达五金店", "萧山区", "陈恒达", "13857123344", "0571-82612345", "0571-82612346", "hengda_wj@qq.com",
     "杭州市萧山区城厢街道人民路201号", "同行调货", 0, "张伟", "D", false},
    {"永安电器行", "富阳区", "何永安", "13605812233", "0571-63312345", "", "",
     "杭州市富阳区富春街道桂花路9号", "", 1520, "财务主管", "A", false},
    {"王师傅装修队", "余杭区", "王建军", "13732165432", "", "", "", "杭州市余杭区五常街道联胜路18号",
     "个人装修队，现结为主", 0, "张伟", "CDE", true},
    {"大关小区便民店", "拱墅区", "赵小红", "15858112345", "0571-88098765", "", "",
     "杭州市拱墅区大关西苑7幢底商", "", 0, "张伟", "BC", false},
    {"星光灯饰店", "临平区", "郑晓星", "13858012398", "0571-89181234", "0571-89181235", "xingguang@163.com",
     "杭州市临平区南苑街道迎宾路356号", "灯具为主", 0, "张伟", "B", false},
    {"宏远大酒店", "萧山区", "冯经理", "13957112388", "0571-82701888", "0571-82701889",
     "hy_hotel@hotmail.com", "杭州市萧山区市心中路818号", "酒店工程部采购，灯管灯泡用量大", 3200, "财务主管",
     "BE", true},
    {"三墩日用百货", "西湖区", "钱三", "15068112345", "", "", "", "杭州市西湖区三墩镇墩余路42号", "", 0,
     "财务主管", "ACD", false},
};

// Positions 0 to 5 of this table are the values used by ProductRow::supplier, so reordering it
// moves products to other suppliers.
const PartnerRow kSuppliers[] = {
    {"杭州美的电器批发部", "上城区", "林志强", "13605711111", "0571-86901234", "0571-86901235",
     "mdpf@163.com", "杭州市上城区九堡家电市场A区12号", "小家电", 5200, "李娜", "A", false},
    {"欧普照明杭州经销处", "滨江区", "黄伟", "13867122222", "0571-87701234", "", "",
     "杭州市滨江区江南大道1088号", "灯具照明", 0, "李娜", "B", false},
    {"正泰电器浙江分销中心", "钱塘区", "徐斌", "13588833333", "0571-86781234", "0571-86781235",
     "chint_zj@chint.com", "杭州市钱塘区白杨街道6号大街452号", "开关插座电线，月结", 8650, "财务主管", "C",
     false},
    {"东成工具永康专卖", "永康市", "胡永康", "13957944444", "0579-87151234", "", "",
     "永康市中国科技五金城3区218号", "电动工具", 0, "李娜", "D", false},
    {"九牧卫浴杭州总代理", "拱墅区", "蒋丽华", "13777155555", "0571-88061234", "0571-88061235",
     "jomoo_hz@163.com", "杭州市拱墅区石祥路71号建材城B2-16", "卫浴洁具", 3100, "李娜", "E", false},
    {"义乌五金小商品批发行", "义乌市", "楼晓东", "13516966666", "0579-85431234", "", "",
     "义乌市国际商贸城五区23街1502号", "手动工具、胶布等小件", 0, "财务主管", "CD", false},
};

// An empty password leaves PowerKey empty instead of storing a hash. The six flags map one to one
// onto the Power table's permission columns.
struct UserRow {
    const char *name, *password;
    bool enable, buy, sell, money, store, setting;
    const char *range;
};

// Three staff besides the two fixed users. Only 王芳 has a password ("6666").
const UserRow kUsers[] = {
    {"张伟", "", true, false, true, false, true, false, "新增单据，修改单据，经营报表"},
    {"李娜", "", true, true, false, false, true, false, "新增单据，修改单据，删除单据，数据总览"},
    {"王芳", "6666", true, false, false, true, true, false, "新增单据，数据总览，经营报表"},
};

// The partner is named by its exact name and the product by its serial. prices() resolves both to
// database indexes.
struct PriceRow {
    const char *partner, *product;
    double price;
};

// Each name and serial must match a row in kCustomers, kSuppliers or kProducts exactly. Otherwise
// the lookup yields index 0, and the price is stored against that index.
const PriceRow kPrices[] = {
    {"湖墅装饰工程部", "C002", 10.5},      {"湖墅装饰工程部", "C003", 11.5}, {"湖墅装饰工程部", "C004", 210},
    {"湖墅装饰工程部", "B006", 16},        {"明辉水电安装队", "E003", 17.5}, {"明辉水电安装队", "E004", 13.5},
    {"明辉水电安装队", "C005", 38},        {"宏远大酒店", "B001", 10.5},     {"宏远大酒店", "B002", 22},
    {"正泰电器浙江分销中心", "C004", 162},
};

// Writes the master tables through one Query and records what was written into the caller's
// DemoBook. That book must outlive the writer and is read afterwards by writeBusiness.
class MasterWriter {
public:
    MasterWriter(Database &db, DemoBook &book) : m_q(db), m_book(book) {}

    // The && chain stops at the first failing step, and q.outcome() then reports that step's
    // error. The two UPDATEs move the Bill and MoneyTable rows with index 1 to the reference date.
    // They count as successful even if no such row exists, since only a negative result is a
    // failure.
    Outcome run(const QDate &reference)
    {
        Query &q = m_q;
        const bool ok =
            company() && users() && accounts() && products() && partners() && prices() &&
            q.exec(QStringLiteral("UPDATE Bill SET BillRecordTime = ?, BillCreateTime = ? "
                                  "WHERE BillIndex = 1"),
                   {reference, reference}) >= 0 &&
            q.exec(QStringLiteral("UPDATE MoneyTable SET MoneyRecordTime = ?, MoneyCreateTime = ? "
                                  "WHERE MoneyIndex = 1"),
                   {reference, reference}) >= 0;
        return ok ? Outcome::success() : q.outcome();
    }

private:
    // Company rows 1 to 4 must already exist. Each update must change exactly one row, so a
    // missing row fails the whole write.
    bool company()
    {
        const QString values[4] = {u("鑫达五金电器商行"), u("0571-88765432"), u("陈建国"),
                                   u("杭州市拱墅区湖墅南路188号")};
        for (int i = 0; i < 4; ++i)
            if (m_q.update(QStringLiteral("Company"), {{"CompanyValue", values[i]}},
                           QStringLiteral("CompanyIndex"), i + 1) != 1)
                return false;
        return true;
    }

    // Staff roles come from table positions, not from the permission flags: the first user is the
    // sales clerk, the second the buying clerk and the third the cashier. The simulation stamps
    // these names into BillPower and MoneyPower.
    bool users()
    {
        for (const UserRow &r : kUsers) {
            const QString password = u(r.password);
            if (m_q.insert(QStringLiteral("Power"),
                           {{"PowerName", u(r.name)},
                            {"PowerKey", password.isEmpty() ? QString() : passwords::hash(password)},
                            {"PowerEnable", r.enable},
                            {"PowerBuy", r.buy},
                            {"PowerSell", r.sell},
                            {"PowerMoney", r.money},
                            {"PowerStore", r.store},
                            {"PowerSetting", r.setting},
                            {"PowerRange", u(r.range)}}) < 0)
                return false;
        }
        m_book.salesClerk = u(kUsers[0].name);
        m_book.buyClerk = u(kUsers[1].name);
        m_book.cashier = u(kUsers[2].name);
        return true;
    }

    // The order of these rows is relied on elsewhere. Position 0 is the cash account, and
    // positions 1 and 2 are the bank accounts that receiveAccount and the weekly cash deposit in
    // finance address directly.
    bool accounts()
    {
        const struct {
            const char *name;
            double base;
            bool cash;
        } rows[] = {{"现金", 5000, true}, {"工商银行基本户", 80000, false}, {"农业银行一般户", 20000, false}};
        for (const auto &r : rows) {
            DemoAccount a{u(r.name), r.base, r.cash, 0};
            a.index = m_q.insert(
                QStringLiteral("Account"),
                {{"AccountName", a.name}, {"AccountBase", a.base}, {"AccountPower", u("财务主管")}});
            if (a.index < 0)
                return false;
            m_book.accounts << a;
        }
        return true;
    }

    // Each product keeps its database index, because special prices are keyed by it. Its position
    // in book.products follows kProducts.
    bool products()
    {
        for (const ProductRow &r : kProducts) {
            DemoProduct p{u(r.serial), u(r.cls),   u(r.name), u(r.type),  u(r.unit), r.in,
                          r.out,       r.original, r.warn,    r.supplier, 0};
            p.index = m_q.insert(QStringLiteral("Product"), {{"ProductSerial", p.serial},
                                                             {"ProductClass", p.cls},
                                                             {"ProductName", p.name},
                                                             {"ProductType", p.type},
                                                             {"ProductUnit", p.unit},
                                                             {"ProductOriginal", p.original},
                                                             {"ProductPriceIn", p.priceIn},
                                                             {"ProductPriceOut", p.priceOut},
                                                             {"ProductWarnNum", p.warn},
                                                             {"ProductPicture", QString()},
                                                             {"ProductRemark", QString()}});
            if (p.index < 0)
                return false;
            m_book.products << p;
        }
        return true;
    }

    // Customers and suppliers share the Customer table, told apart by type: 1 for customers and 0
    // for suppliers. This matches the Customer and Supplier values of the simulation's Nature
    // enum.
    bool partner(const PartnerRow &r, int type, QVector<DemoPartner> &into)
    {
        DemoPartner p{u(r.name), r.owe, u(r.power), u(r.likes), r.bulk, 0};
        p.index = m_q.insert(QStringLiteral("Customer"), {{"CustomerType", type},
                                                          {"CustomerName", p.name},
                                                          {"CustomerRegion", u(r.region)},
                                                          {"CustomerContact", u(r.contact)},
                                                          {"CustomerHandPhone", u(r.mobile)},
                                                          {"CustomerPhone", u(r.phone)},
                                                          {"CustomerFax", u(r.fax)},
                                                          {"CustomerEmail", u(r.email)},
                                                          {"CustomerAddress", u(r.address)},
                                                          {"CustomerRemark", u(r.remark)},
                                                          {"CustomerOwe", r.owe},
                                                          {"CustomerPower", p.power}});
        if (p.index < 0)
            return false;
        into << p;
        return true;
    }

    // All customers are written before any supplier. partnerIndex searches the customers first, so
    // a name present in both tables would resolve to the customer.
    bool partners()
    {
        for (const PartnerRow &r : kCustomers)
            if (!partner(r, 1, m_book.customers))
                return false;
        for (const PartnerRow &r : kSuppliers)
            if (!partner(r, 0, m_book.suppliers))
                return false;
        return true;
    }

    // Returns 0 when no partner has the name, which is also what an unmatched kPrices row stores.
    qint64 partnerIndex(const QString &name) const
    {
        for (const auto *list : {&m_book.customers, &m_book.suppliers})
            for (const DemoPartner &p : *list)
                if (p.name == name)
                    return p.index;
        return 0;
    }

    qint64 productIndex(const QString &serial) const
    {
        for (const DemoProduct &p : m_book.products)
            if (p.serial == serial)
                return p.index;
        return 0;
    }

    // The in-memory key is (partner index, product index), the same pair priceFor looks up.
    // Partners and products must therefore be written before this runs.
    bool prices()
    {
        for (const PriceRow &r : kPrices) {
            const qint64 partner = partnerIndex(u(r.partner));
            const qint64 product = productIndex(u(r.product));
            if (m_q.insert(QStringLiteral("Price"),
                           {{"PriceProduct", product}, {"PriceCustomer", partner}, {"PriceValue", r.price}}) <
                0)
                return false;
            m_book.prices.insert({partner, product}, r.price);
        }
        return true;
    }

    Query m_q;
    DemoBook &m_book;
};

} // namespace

// Master data and trading are written in the same transaction, so a failure in the simulation also
// keeps the master data from being committed.
Outcome write(Database &db, const QDate &reference)
{
    // If the transaction cannot be started, nothing is written at all.
    Transaction t(db);
    if (!t.active())
        return Outcome::fail(kMsgExecFailed);
    DemoBook book;
    Outcome o = MasterWriter(db, book).run(reference);
    if (!o)
        return o;
    // The simulation depends on the book that MasterWriter filled: stock, balances, opening debts,
    // clerk names and special prices all come from it.
    if (!(o = writeBusiness(db, book, reference, kDays)))
        return o;
    if (!t.commit())
        return Outcome::fail(kMsgExecFailed);
    return Outcome::success();
}

} // namespace th::demo
