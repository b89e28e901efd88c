#pragma once
// TFormProductSearch: "货品信息搜索" — the four remembered product search texts.
#include "ui/shared/appcontext.h"

#include <QDialog>

class QComboBox;

namespace th {

class TFormProductSearch : public QDialog {
    Q_OBJECT
public:
    explicit TFormProductSearch(AppContext &ctx, QWidget *parent = nullptr);
    // Fills the boxes from the products and sets them to the remembered texts.
    void prepare();
    // Stores the four box texts as the remembered texts and closes with OK.
    void confirm();

private:
    AppContext &m_ctx;
    QComboBox *m_boxes[4];
};

} // namespace th
