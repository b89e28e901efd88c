#pragma once
// TFormProduct2: the product chooser ("货品选择"), finding a product by number,
// class, name or type and handing its number back to the bill editor.
#include "ui/shared/appcontext.h"

#include <QDialog>

namespace th::goods {

class ProductPicker;

class TFormProduct2 : public QDialog {
    Q_OBJECT
public:
    explicit TFormProduct2(AppContext &ctx, QWidget *parent = nullptr);

    QString result; // the chosen ProductSerial, valid after OK

    // The opening: filter boxes refilled and emptied, then one search.
    void load();
    // A double click on a row: chooses it when its number is not empty.
    void choose(int row);
    ProductPicker *picker() const { return m_picker; }

private:
    ProductPicker *m_picker;
};

} // namespace th::goods
