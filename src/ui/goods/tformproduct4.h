#pragma once
// TFormProduct4: batch entry ("货品批量录入"), adding, changing and deleting the
// lines of the open bill one after another; a product number and Enter opens
// the line editor, so a barcode scanner enters lines in a row.
#include <QDialog>

class QStandardItemModel;

namespace th {
class FooterGrid;
}

namespace th::goods {

class ProductPicker;
class TFormBuySell;

class TFormProduct4 : public QDialog {
    Q_OBJECT
public:
    explicit TFormProduct4(TFormBuySell &editor, QWidget *parent = nullptr);

    // The opening: product list refilled, line list built.
    void load();
    void reloadLines();

    // The actions, callable from tests.
    void newLine();
    void editLine();
    void deleteLine();
    // Enter in the product number box.
    void numberEntered();

    ProductPicker *picker() const { return m_picker; }
    FooterGrid *lineGrid() const { return m_lines; }
    int lineCount() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openLineEditor(const QString &mode, const QString &serial, qint64 lineIndex);
    qint64 currentLine(QString *serial = nullptr) const;

    TFormBuySell &m_editor;
    ProductPicker *m_picker;
    FooterGrid *m_lines;
    QStandardItemModel *m_model;
};

} // namespace th::goods
