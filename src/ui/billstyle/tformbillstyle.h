#pragma once
// "单据样式设置": choose one of the four bill styles and the company lines printed on every bill.
#include "ui/shared/appcontext.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;

namespace th::billstyle {

class TFormBillStyle : public QDialog {
    Q_OBJECT
public:
    TFormBillStyle(AppContext &ctx, QWidget *parent = nullptr);

    // 1-4, or 0 while none is chosen.
    int style() const { return m_style; }
    void chooseStyle(int style);

    void confirm(); // "确定单据样式"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *makeTile(int style);
    QFrame *makePanel(int style);
    void load();
    void refreshPreview();

    AppContext &m_ctx;
    int m_style = 0;
    QFrame *m_tiles[4] = {};
    QFrame *m_panels[4] = {};
    QLabel *m_titles[4] = {};
    QLabel *m_phones[4] = {};
    QLabel *m_contacts[4] = {};
    QLabel *m_addresses[4] = {};
    QLineEdit *m_name = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_contact = nullptr;
    QLineEdit *m_address = nullptr;
};

} // namespace th::billstyle
