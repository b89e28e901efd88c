#pragma once
// Posting of goods bills: numbers, the provisional row, lines with the running
// total, save, delete and discard cascades, deposits and settling. Every
// operation that writes more than one row runs in one transaction.
#include "core/common/rowset.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/goods/goodsbill.h"
#include "core/session/session.h"

#include <QDate>
#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <optional>

namespace th::goods {

inline const QString kMsgSavedNew = QStringLiteral("单据新增成功");
inline const QString kMsgSavedEdit = QStringLiteral("记录修改成功");
inline const QString kMsgNoPartner = QStringLiteral("请选择客户名称");
inline const QString kMsgEditGone = QStringLiteral("找不到要修改的记录");
inline const QString kMsgDeleteGone = QStringLiteral("找不到要删除的记录");
inline const QString kMsgSerialCountFailed = QStringLiteral("打开数据库出错");
inline const QString kMsgBillReadFailed = QStringLiteral("帐款读入失败");
inline const QString kMsgCustomerReadFailed = QStringLiteral("客户数据读入失败");
inline const QString kMsgListFailed = QStringLiteral("数据库打开出错");
inline const QString kQuestionDelete = QStringLiteral("确实要删除该记录吗？");
inline const QString kTitleDelete = QStringLiteral("删除警告");
inline const QString kQuestionSettle = QStringLiteral("该单金额已经收齐，是否置为已结算状态？");
inline const QString kTitleSettle = QStringLiteral("结算咨询");

// Object names of the inputs an outcome may point the focus at.
inline const QString kFocusPartner = QStringLiteral("ComboPartner");
inline const QString kFocusSerial = QStringLiteral("EditSerial");
inline const QString kFocusQuantity = QStringLiteral("EditLineNumber");
inline const QString kFocusPrice = QStringLiteral("EditLinePrice");
inline const QString kFocusAmount = QStringLiteral("EditLineSum");

// The bill window's header inputs.
struct BillHeader {
    QString kind;
    QString serial;
    QDate date;
    QString partner;
    QString salesman;
    QString state = kStateOpen;
    QString remark;
    QString deposit = QStringLiteral("0"); // shown unsigned
    // The number the window proposed. When a new bill is saved with it and
    // another bill took it meanwhile, the bill takes the next free number
    // instead; any other number that is taken is refused.
    QString proposed;
};

// The line inputs, as typed.
struct LineInput {
    QString serial;
    QString name;
    QString type;
    QString unit;
    QString quantity;
    QString price;
    QString amount;
    QString remark;
};

struct ProductMatch {
    qint64 productIndex = 0;
    QString name;
    QString type;
    QString unit;
    double price = 0;
};

struct StoredBill {
    qint64 index = 0;
    QString kind;
    QString serial;
    QDate date;
    QDate recordDate;
    QString partner;
    double sum = 0;
    double money = 0;
    QString remark;
    QString state;
    QString salesman;
    QByteArray stamp; // the bill and its lines as read
};

struct DepositState {
    double deposit = 0;     // ABS(BillMoney)
    bool askSettle = false; // the settle question is due
};

// Chooser and batch-entry product list filters.
struct ProductFilter {
    QString serial;
    QString productClass;
    QString name;
    QString type;
    int order = 0; // 0 by number, 1 by class, 2 by name
};

// A typed quantity that may carry one leading minus sign (stock adjustments);
// otherwise as readTypedNumber.
std::optional<double> readSignedQuantity(const QString &text, QString *message);

class GoodsBillService {
public:
    explicit GoodsBillService(Database &db, QDate today = QDate::currentDate());

    // Writes return their Outcome. Readers take the outcome of their read as
    // their last parameter: on a failure it holds the message and the value
    // is empty.

    // Prefix + yymmdd + the count of the bills whose number starts with that
    // stem, plus one; the next free running number of the stem when a bill has that.
    QString proposeSerial(const QString &kind, const QDate &date, Outcome &outcome);

    // Makes sure a bill row exists: when `billIndex` is 1, inserts the Bill row
    // of a new bill before its first line or deposit and sets `billIndex` to its key.
    // Its number is fixed here: when another bill carries it, the row gets the
    // next free number, and renumbered() holds it.
    Outcome ensureRow(qint64 &billIndex, const BillHeader &h);
    // The number the last write gave the bill in place of the window's own,
    // because another bill had taken it; empty when it kept its number.
    QString renumbered() const { return m_renumbered; }

    // Name, type, unit and proposed price for a product number (special price of
    // the partner first, else the side's price); nullopt when no product has it.
    std::optional<ProductMatch> lookupProduct(const QString &serial, qint64 partnerIndex, int partnerType,
                                              Outcome &outcome);
    // parse(quantity) x parse(price) in the amount format; empty when a text is no number.
    static QString lineAmount(const QString &quantity, const QString &price);

    // Line writes. Each adjusts the bill's running BillSum in the same transaction.
    // addLine creates the provisional row when billIndex is 1 and updates it.
    Outcome addLine(qint64 &billIndex, const BillHeader &h, const LineInput &line);
    // `gone` is set when the line was no longer stored (nothing written).
    Outcome changeLine(qint64 billIndex, const QString &kind, qint64 storeIndex, const LineInput &line,
                       bool *gone = nullptr);
    // `gone` is set when the line was no longer stored (nothing written).
    Outcome deleteLine(qint64 billIndex, const QString &kind, qint64 storeIndex, bool *gone = nullptr);

    // Save of a new bill (inserts the row when billIndex is 1) and of an edited bill.
    // Refusals carry the message and the input to focus; success carries the success text.
    // The partner must exist, read under the write lock. A typed number that another bill carries is refused
    // with kMsgSerialTaken, and reproposed() then holds the next free number; see BillHeader::proposed and
    // renumbered() for the window's own proposal.
    Outcome saveNew(qint64 &billIndex, const BillHeader &h);
    QString reproposed() const { return m_reproposed; }
    Outcome saveEdited(qint64 billIndex, const BillHeader &h);

    // The bill (row and lines) as the window last saw it. With a stamp set, every
    // write to that bill first checks that no one else changed it since, and is
    // refused with "记录已被其他用户修改，请重新打开" when someone did; after a
    // write, stamp() is the bill as this window left it.
    void setSeen(const QByteArray &stamp) { m_stamp = stamp; }
    QByteArray stamp() const { return m_stamp; }

    bool exists(qint64 billIndex, Outcome &outcome);
    // Nullopt when the bill is gone (outcome ok) or the read failed.
    std::optional<StoredBill> load(qint64 billIndex, Outcome &outcome);
    // Lines, money rows and the bill, all or nothing.
    Outcome deleteBill(qint64 billIndex);
    // The same cascade for a new bill closed without saving (nothing when it is gone).
    Outcome discard(qint64 billIndex);

    // After the deposit list closed: the deposit to show and whether to ask to
    // settle. The bill as read now becomes the seen stamp.
    std::optional<DepositState> afterDepositChange(qint64 billIndex, Outcome &outcome);
    Outcome settle(qint64 billIndex);

    // Grid of the bill's lines: StoreIndex, StoreSerial, StoreName, StoreType, StoreUnit,
    // StoreNumber2 (unsigned), StorePrice, StoreSum, StoreRemark, by number.
    RowSet lines(qint64 billIndex, Outcome &outcome);
    // One line as the grid shows it; empty when gone.
    RowSet line(qint64 storeIndex, Outcome &outcome);

    // Products with their stock over every line of any date, for the chooser and
    // batch entry. The price column is ProductPriceOut (sales) or ProductPriceIn.
    RowSet products(const ProductFilter &f, int partnerType, Outcome &outcome);
    static QString priceColumn(int partnerType);
    // Distinct values of a product column for the filter boxes.
    QStringList distinctProductValues(const QString &column, Outcome &outcome);
    // The number of the product a typed number or a scanned barcode names; empty for none.
    QString findProduct(const QString &code, Outcome &outcome);

    // Lists of the bill window.
    QStringList salesmen(Outcome &outcome);
    QStringList partners(int partnerType, const OwnerFilter &customerFilter, Outcome &outcome);
    qint64 partnerIndexByName(const QString &name, Outcome &outcome);
    QString partnerName(qint64 partnerIndex, Outcome &outcome);

private:
    // One write to a bill on its way to the engine (see writeBill).
    struct BillWrite;
    // The skeleton of every write to one bill, in two round trips on a server.
    // `read` adds the reads the write needs; they go out with the BEGIN and
    // the write lock, together with the read of the bill and its lines, which
    // checks that no one changed the bill since this window saw it (a bill
    // with a row only). Once they are back, `write` adds the writes and the
    // journal's entries; they go out with the COMMIT. The bill as written
    // (its row as the write handed it back, its lines as read and changed)
    // becomes the seen stamp once the commit has landed. A new bill (key 1)
    // gets its row first, in the same transaction. Nothing is kept when any
    // step fails; the write's outcome on success.
    Outcome writeBill(qint64 &billIndex, const BillHeader *fresh,
                      const std::function<void(BillWrite &)> &read,
                      const std::function<Outcome(BillWrite &)> &write);
    // Inserts the Bill row of a new bill (see ensureRow) and sets `key`.
    Outcome createProvisional(const BillHeader &h, qint64 &key);
    // The new bill's row (see ensureRow) as part of a write: its reads, then
    // its writes; false (with the refusal in `outcome`) when its number cannot be had.
    void addProvisionalReads(BillWrite &w, const BillHeader &h);
    bool addProvisional(BillWrite &w, const BillHeader &h, Outcome &outcome);
    // The header checks of both saves, in their order; the typed deposit when
    // they pass, else nullopt and the refusal in `outcome`.
    std::optional<double> checkHeader(const BillHeader &h, Outcome &outcome);
    // Amount texts of a line, refused when a text looks like a number but is none.
    // A stock adjustment's quantity may carry a minus sign (`signedQuantity`).
    Outcome parseLine(const LineInput &line, double &quantity, double &price, double &amount,
                      bool signedQuantity);
    // Deletes the bill with its lines and deposits; `keep` puts it into the recycle bin first.
    Outcome cascade(qint64 billIndex, bool keep);
    // Inside a writing transaction: the header's number when no other bill than
    // `ownKey` carries it, else the next free one; nullopt on a read error.
    std::optional<QString> freeNumber(const BillHeader &h, const QString &kind, qint64 ownKey,
                                      Outcome &outcome);
    // Numbers of a save (see saveNew, saveEdited): the one to store, or a
    // refusal when a typed number is taken.
    std::optional<QString> numberToStore(const BillHeader &h, const QString &kind, qint64 bill,
                                         const QString &own, bool mayRenumber, Outcome &outcome);

    Database &m_db;
    QDate m_today;
    QString m_reproposed;
    QString m_renumbered;
    QByteArray m_stamp;
};

} // namespace th::goods
