#pragma once
// TFormProduct5: the bill line editor ("货品记录编辑"), adding one line to or
// changing one line of the bill open in the bill editor.
#include "core/goods/goodsbillservice.h"

#include <QDialog>

class QLineEdit;

namespace th::goods {

class TFormBuySell;

class TFormProduct5 : public QDialog {
    Q_OBJECT
public:
    explicit TFormProduct5(TFormBuySell &editor, QWidget *parent = nullptr);

    // Inputs: mode "新增" with a product number, or "修改" with a line's StoreIndex.
    QString mode = kModeNew;
    QString productSerial;
    qint64 lineIndex = 0;

    // The opening: fills the inputs for the mode (the remark keeps its last text).
    void load();
    // "确定": writes the line through the bill editor's bill and closes with OK.
    void confirm();
    QLineEdit *input(int i) const { return m_line[i]; } // serial..remark, 0..7

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lookUp();
    void recompute();
    LineInput lineInput() const;

    TFormBuySell &m_editor;
    bool m_guard = true;
    QLineEdit *m_line[8];
};

} // namespace th::goods
