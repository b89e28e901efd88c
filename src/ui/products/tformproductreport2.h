#pragma once
// TFormProductReport2: "报表处理" for the stock list — save or restore the column
// widths, export to a spreadsheet, or open the stock warning.
#include <QDialog>

namespace th {

class HoverTile;

class TFormProductReport2 : public QDialog {
    Q_OBJECT
public:
    TFormProductReport2(const QString &programFolder, QWidget *parent = nullptr);
    // 1 save widths, 2 restore widths, 3 export, 4 stock warning; 0 after cancel.
    int choice() const { return m_choice; }
    int exec() override;
    void choose(int choice);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int m_choice = 0;
    QList<HoverTile *> m_tiles;
};

} // namespace th
