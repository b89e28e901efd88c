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
    // Four bill styles on sheets, then the 58 mm and 80 mm till receipts.
    static constexpr int kStyles = 6;
    TFormBillStyle(AppContext &ctx, QWidget *parent = nullptr);

    // 1-6, or 0 while none is chosen.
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
    QFrame *m_tiles[kStyles] = {};
    QFrame *m_panels[kStyles] = {};
    QLabel *m_titles[kStyles] = {};
    QLabel *m_phones[kStyles] = {};
    QLabel *m_contacts[kStyles] = {};
    QLabel *m_addresses[kStyles] = {};
    QLineEdit *m_name = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_contact = nullptr;
    QLineEdit *m_address = nullptr;
};

} // namespace th::billstyle
