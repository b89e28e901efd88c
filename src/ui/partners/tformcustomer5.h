#pragma once
// TFormCustomer5: "客户信息搜索" — narrows every partner list of the program.
#include "ui/shared/appcontext.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace th {

class TFormCustomer5 : public QDialog {
    Q_OBJECT
public:
    explicit TFormCustomer5(AppContext &ctx, QWidget *parent = nullptr);

    // Name label by the partner type, regions in use with an empty region text,
    // the other boxes as typed last time.
    void prepare();
    // "确定": the customer filter back to its sign-in value, narrowed by the boxes.
    void confirm();

private:
    AppContext &m_ctx;
    QLabel *m_nameLabel;
    QComboBox *m_region;
    QLineEdit *m_edits[8]; // name, contact, mobile, phone, fax, e-mail, address, remark
};

} // namespace th
