#pragma once
// TFormCustomer: one customer or supplier with its debt figures, and the hub of
// every action on it (new bills, searches, statistics, prices, documents, edit, delete).
#include "core/partners/partnerservice.h"
#include "ui/shared/appcontext.h"

#include <QDialog>
#include <optional>

class QFrame;
class QGroupBox;
class QLayout;
class QLabel;
class QPushButton;

namespace th {

class TFormCustomer : public QDialog {
    Q_OBJECT
public:
    explicit TFormCustomer(AppContext &ctx, QWidget *parent = nullptr);

    qint64 shownCustomerIndex = 0;

    // Loads the partner and its figures up to the working date. False when the
    // record cannot be read or is gone (the message has been shown).
    bool prepare();

    // Set when the window closed for a bill search: the caller runs it.
    partners::BillSearchRequest searchRequest;
    // Data changed while the window was open without closing it with OK.
    bool changed = false;

    // The actions, as the buttons run them.
    void newGoodsBill(bool sell);
    void newMoneyBill(bool receipt);
    void searchBills(partners::BillSearchRequest::Target target, bool thisMonth);
    void editRecord();
    void deleteRecord();
    void priceList();
    void openDocuments();
    // "数据统计": the period statement (detail false) or the bill detail of this partner.
    void printStatistics(bool detail);

    // The shown texts: 期初欠款, 货款总额, 已收/已付金额, 尚欠金额.
    QString figure(int i) const;

private:
    QFrame *buildRecordPanel();
    QLayout *buildActions();
    QPushButton *button(QWidget *parent, const QString &name, const QString &text);
    bool mayChange(bool remove);

    AppContext &m_ctx;
    std::optional<partners::Partner> m_partner;
    QLabel *m_picture;
    QLabel *m_nameCaption;
    QPushButton *m_remove = nullptr;
    QPushButton *m_folder = nullptr;
    QLabel *m_receivedCaption;
    QLabel *m_values[6]; // name, region, contact, mobile, phone, fax
    QLabel *m_figures[4];
    QGroupBox *m_newBills;
    QPushButton *m_sell;
    QPushButton *m_buy;
    QPushButton *m_summary;
    QPushButton *m_detail;
};

} // namespace th
