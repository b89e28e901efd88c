#pragma once
// TFormCustomer2: "客户资料输入" — enters a new customer or supplier, or changes one.
#include "core/partners/partnerservice.h"
#include "ui/shared/appcontext.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace th {

class TFormCustomer2 : public QDialog {
    Q_OBJECT
public:
    explicit TFormCustomer2(AppContext &ctx, QWidget *parent = nullptr);

    QString editMode = QStringLiteral("新增"); // "新增" or "修改"
    qint64 editCustomerIndex = 0;              // the record, in mode "修改"

    // Fills the boxes for the mode. False when the window should not open (the
    // record is gone or cannot be read); the message has been shown.
    bool prepare();
    // "确定": checks and saves; closes with OK after a successful save.
    void save();

    partners::PartnerInput input() const;
    void setInput(const partners::PartnerInput &in);

private:
    bool newMode() const { return editMode != QStringLiteral("修改"); }
    QLineEdit *edit(const QString &name) const;

    AppContext &m_ctx;
    int m_type = partners::kTypeCustomer;
    QByteArray m_stamp; // the partner as read, so that a save never overwrites another station's change
    QLabel *m_picture;
    QLabel *m_nameLabel;
    QComboBox *m_region;
    QPushButton *m_history;
};

} // namespace th
