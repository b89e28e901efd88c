#pragma once
// The property panel of the visual designer: the settings of the selected items
// (or of the selected band) as inputs. Every finished input is reported as one
// setting to write; the panel itself changes nothing.
#include "report/reporttemplate.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace th::designer {

class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    explicit PropertyPanel(QWidget *parent = nullptr);

    // Shows the first selected item; `count` items are selected.
    void showItem(const report::Item &item, int count);
    void showBand(const report::Band &band);
    void showNothing();

signals:
    // key=value to write; an empty value removes the setting.
    void valueEdited(const QString &key, const QString &value);
    // A bare word (bold, wrap, ...) on or off.
    void flagEdited(const QString &word, bool on);
    void contentEdited(const QString &content);
    // x, y, w, h in mm (line items: x1, y1, x2, y2).
    void geometryEdited(const QString &key, double mm);
    void bandValueEdited(const QString &key, const QString &value);
    void chooseImage();

private:
    QWidget *buildItemPage();
    QWidget *buildBandPage();
    void colourButton(QPushButton *b, const QColor &c);

    bool m_loading = false;
    QStackedWidget *m_pages;
    QLabel *m_caption;
    // item page
    QLineEdit *m_content;
    QPushButton *m_imageButton;
    QDoubleSpinBox *m_geo[4];
    QLabel *m_geoLabel[4];
    QComboBox *m_font;
    QDoubleSpinBox *m_size;
    QCheckBox *m_bold, *m_italic, *m_underline, *m_wrap, *m_autoHeight;
    QPushButton *m_color, *m_fill;
    QCheckBox *m_noFill;
    QComboBox *m_align, *m_valign;
    QCheckBox *m_frame[4];
    QDoubleSpinBox *m_lineWidth;
    QComboBox *m_format;
    QComboBox *m_symbology;
    QList<QWidget *> m_textOnly, m_barcodeOnly, m_boxOnly, m_framed;
    report::Item m_item;
    // band page
    QDoubleSpinBox *m_height;
    QLineEdit *m_dataSet;
    QDoubleSpinBox *m_minRows;
    QCheckBox *m_firstPage, *m_everyPage, *m_keepTogether;
    QLineEdit *m_groupBy;
    report::Band m_band;
};

} // namespace th::designer
