/*
 * Builds a property editor with three stacked pages under a caption: a placeholder, one page for
 * report items and one for bands. showItem and showBand copy a template line's values into the
 * widgets while m_loading is set, so the widgets' change handlers stay silent during the fill.
 * After that, each user edit is emitted as a key with a text value through geometryEdited,
 * valueEdited, flagEdited, contentEdited or bandValueEdited; the panel writes nothing itself. The
 * last shown item and band are kept in m_item and m_band, and some handlers read them to choose
 * the key or the value to send.
 */
#include "ui/designer/propertypanel.h"

#include "report/barcodesymbol.h"
#include "ui/designer/designitems.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace th::designer {

namespace {

// Keyboard tracking is off, so valueChanged fires once when typing is finished rather than on each
// keystroke.
QDoubleSpinBox *mmBox(QWidget *parent, double min, double max, const QString &name)
{
    auto *b = new QDoubleSpinBox(parent);
    b->setObjectName(name);
    b->setRange(min, max);
    b->setDecimals(2);
    b->setSingleStep(0.5);
    b->setSuffix(QStringLiteral(" 毫米"));
    b->setKeyboardTracking(false);
    return b;
}

QCheckBox *check(const QString &text, const QString &name, QWidget *parent)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

} // namespace

PropertyPanel::PropertyPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("propertyPanel"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("propertyCaption"));
    m_caption->setWordWrap(true);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_pages = new QStackedWidget(this);
    // Page 0 is this placeholder, 1 the item page and 2 the band page; showNothing, showItem and
    // showBand switch by these indices, so the order of addWidget matters.
    auto *empty = new QLabel(QStringLiteral("点选页面上的项目或区，\n这里显示它的属性。"), this);
    empty->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    empty->setWordWrap(true);
    m_pages->addWidget(empty);
    m_pages->addWidget(buildItemPage());
    m_pages->addWidget(buildBandPage());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_caption);
    layout->addWidget(m_pages, 1);
    showNothing();
}

QWidget *PropertyPanel::buildItemPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);

    m_content = new QLineEdit(page);
    m_content->setObjectName(QStringLiteral("contentEdit"));
    m_imageButton = new QPushButton(QStringLiteral("选择图片..."), page);
    m_imageButton->setObjectName(QStringLiteral("imageButton"));
    m_imageButton->setAutoDefault(false);
    auto *contentRow = new QHBoxLayout;
    contentRow->addWidget(m_content, 1);
    contentRow->addWidget(m_imageButton);
    form->addRow(QStringLiteral("内容"), contentRow);
    connect(m_content, &QLineEdit::editingFinished, this, [this] {
        // Reacts only to text the user changed: the flag is cleared after the fill in showItem,
        // and is cleared again here so that a second editingFinished, e.g. on focus loss after
        // Return, sends nothing.
        if (m_loading || !m_content->isModified())
            return;
        m_content->setModified(false);
        // For an image the text is its file and is sent as the "file" value; for every other kind
        // it is the content.
        if (m_item.kind == report::Item::Image)
            emit valueEdited(QStringLiteral("file"), m_content->text());
        else
            emit contentEdited(m_content->text());
    });
    connect(m_imageButton, &QPushButton::clicked, this, &PropertyPanel::chooseImage);

    // The same four boxes serve boxes and lines: x, y, width and height for a box, start and end
    // points for a line. showItem sets their labels and minima for each item.
    static const char *geoNames[4] = {"xBox", "yBox", "wBox", "hBox"};
    for (int i = 0; i < 4; ++i) {
        // x and y may go down to -1000 mm; width and height start at 0.
        m_geo[i] = mmBox(page, i < 2 ? -1000 : 0, 2000, QString::fromLatin1(geoNames[i]));
        m_geoLabel[i] = new QLabel(page);
        form->addRow(m_geoLabel[i], m_geo[i]);
        connect(m_geo[i], &QDoubleSpinBox::valueChanged, this, [this, i](double v) {
            if (m_loading)
                return;
            static const char *boxKeys[4] = {"x", "y", "w", "h"};
            static const char *lineKeys[4] = {"x1", "y1", "x2", "y2"};
            // The key is chosen when the value is sent, from the kind last shown; e.g. box 2 sends
            // "w" for a box but "x2" for a line.
            emit geometryEdited(
                QString::fromLatin1(m_item.kind == report::Item::Line ? lineKeys[i] : boxKeys[i]), v);
        });
    }

    m_font = new QComboBox(page);
    m_font->setObjectName(QStringLiteral("fontBox"));
    m_font->setEditable(true);
    // Entry 0 stands for the default font and is sent as an empty family.
    m_font->addItem(QStringLiteral("（默认字体）"));
    m_font->addItems(QFontDatabase::families());
    form->addRow(QStringLiteral("字体"), m_font);
    // activated fires only on a user choice, not when showItem sets the index, so this handler
    // does not depend on the loading flag for that case.
    connect(m_font, &QComboBox::activated, this, [this](int i) {
        if (!m_loading)
            emit valueEdited(QStringLiteral("font"), i == 0 ? QString() : m_font->currentText());
    });
    m_size = new QDoubleSpinBox(page);
    m_size->setObjectName(QStringLiteral("sizeBox"));
    // Font size in points, 3 to 144, with one decimal.
    m_size->setRange(3, 144);
    m_size->setDecimals(1);
    m_size->setSuffix(QStringLiteral(" 磅"));
    m_size->setKeyboardTracking(false);
    form->addRow(QStringLiteral("字号"), m_size);
    connect(m_size, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!m_loading)
            emit valueEdited(QStringLiteral("size"), QString::number(v));
    });
    m_bold = check(QStringLiteral("粗体"), QStringLiteral("boldCheck"), page);
    m_italic = check(QStringLiteral("斜体"), QStringLiteral("italicCheck"), page);
    m_underline = check(QStringLiteral("下划线"), QStringLiteral("underlineCheck"), page);
    auto *styleRow = new QHBoxLayout;
    for (QCheckBox *c : {m_bold, m_italic, m_underline})
        styleRow->addWidget(c);
    form->addRow(QStringLiteral("字形"), styleRow);
    const QList<std::pair<QCheckBox *, QString>> flags = {{m_bold, QStringLiteral("bold")},
                                                          {m_italic, QStringLiteral("italic")},
                                                          {m_underline, QStringLiteral("underline")}};
    for (const auto &[box, word] : flags)
        connect(box, &QCheckBox::toggled, this, [this, word](bool on) {
            if (!m_loading)
                emit flagEdited(word, on);
        });

    m_color = new QPushButton(page);
    m_color->setObjectName(QStringLiteral("colorButton"));
    m_color->setAutoDefault(false);
    form->addRow(QStringLiteral("颜色"), m_color);
    connect(m_color, &QPushButton::clicked, this, [this] {
        // The dialog opens on the item's current colour; cancelling returns an invalid colour, and
        // then nothing is sent.
        const QColor c = QColorDialog::getColor(m_item.color, this, QStringLiteral("文字与线条颜色"));
        if (c.isValid())
            emit valueEdited(QStringLiteral("color"), c.name());
    });
    m_fill = new QPushButton(page);
    m_fill->setObjectName(QStringLiteral("fillButton"));
    m_fill->setAutoDefault(false);
    m_noFill = check(QStringLiteral("不填充"), QStringLiteral("noFillCheck"), page);
    auto *fillRow = new QHBoxLayout;
    fillRow->addWidget(m_fill, 1);
    fillRow->addWidget(m_noFill);
    form->addRow(QStringLiteral("填充"), fillRow);
    connect(m_fill, &QPushButton::clicked, this, [this] {
        // Starts from light grey when the item has no fill.
        const QColor c = QColorDialog::getColor(m_item.fill.isValid() ? m_item.fill : QColor(232, 232, 232),
                                                this, QStringLiteral("填充颜色"));
        if (c.isValid())
            emit valueEdited(QStringLiteral("fill"), c.name());
    });
    connect(m_noFill, &QCheckBox::toggled, this, [this](bool on) {
        // Only ticking sends anything: an empty fill value clears the fill. Choosing a colour with
        // the fill button is what sets one again.
        if (!m_loading && on)
            emit valueEdited(QStringLiteral("fill"), QString());
    });

    m_align = new QComboBox(page);
    m_align->setObjectName(QStringLiteral("alignBox"));
    m_align->addItems({QStringLiteral("靠左"), QStringLiteral("居中"), QStringLiteral("靠右")});
    m_valign = new QComboBox(page);
    m_valign->setObjectName(QStringLiteral("valignBox"));
    m_valign->addItems({QStringLiteral("靠上"), QStringLiteral("居中"), QStringLiteral("靠下")});
    auto *alignRow = new QHBoxLayout;
    alignRow->addWidget(m_align);
    alignRow->addWidget(m_valign);
    form->addRow(QStringLiteral("对齐"), alignRow);
    // The index maps to "left", "center", "right" in the order the entries were added; the
    // vertical box maps the same way to "top", "middle", "bottom".
    connect(m_align, &QComboBox::activated, this, [this](int i) {
        static const char *v[3] = {"left", "center", "right"};
        emit valueEdited(QStringLiteral("align"), QString::fromLatin1(v[i]));
    });
    connect(m_valign, &QComboBox::activated, this, [this](int i) {
        static const char *v[3] = {"top", "middle", "bottom"};
        emit valueEdited(QStringLiteral("valign"), QString::fromLatin1(v[i]));
    });

    static const char *edgeNames[4] = {"左", "上", "右", "下"};
    auto *frameRow = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_frame[i] = check(QString::fromUtf8(edgeNames[i]), QStringLiteral("frame%1").arg(i), page);
        frameRow->addWidget(m_frame[i]);
        // Any edge box sends the whole set: "all" when all four are ticked, "none" when none are,
        // otherwise the ticked edges in left, top, right, bottom order joined by commas, e.g. top
        // and bottom give "top,bottom".
        connect(m_frame[i], &QCheckBox::toggled, this, [this] {
            if (m_loading)
                return;
            static const char *keys[4] = {"left", "top", "right", "bottom"};
            QStringList edges;
            for (int e = 0; e < 4; ++e)
                if (m_frame[e]->isChecked())
                    edges << QString::fromLatin1(keys[e]);
            emit valueEdited(QStringLiteral("frame"), edges.size() == 4 ? QStringLiteral("all")
                                                      : edges.isEmpty() ? QStringLiteral("none")
                                                                        : edges.join(QLatin1Char(',')));
        });
    }
    auto *frameLabel = new QLabel(QStringLiteral("边框"), page);
    form->addRow(frameLabel, frameRow);
    m_lineWidth = mmBox(page, 0, 10, QStringLiteral("lineWidthBox"));
    m_lineWidth->setSingleStep(0.1);
    form->addRow(QStringLiteral("线宽"), m_lineWidth);
    connect(m_lineWidth, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!m_loading)
            emit valueEdited(QStringLiteral("width"), QString::number(v));
    });

    m_format = new QComboBox(page);
    m_format->setObjectName(QStringLiteral("formatBox"));
    m_format->setEditable(true);
    // The empty first entry means no format. The box is editable, so a typed pattern is sent
    // trimmed once it is activated.
    m_format->addItems({QString(), QStringLiteral("0.00"), QStringLiteral("0.##"), QStringLiteral("#,##0.00"),
                        QStringLiteral("¥0.00元"), QStringLiteral("yyyy-MM-dd"),
                        QStringLiteral("yyyy年MM月dd日"), QStringLiteral("capitals")});
    form->addRow(QStringLiteral("格式"), m_format);
    connect(m_format, &QComboBox::activated, this, [this] {
        if (!m_loading)
            emit valueEdited(QStringLiteral("format"), m_format->currentText().trimmed());
    });
    m_wrap = check(QStringLiteral("自动换行"), QStringLiteral("wrapCheck"), page);
    form->addRow(QString(), m_wrap);
    connect(m_wrap, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            emit flagEdited(QStringLiteral("wrap"), on);
    });
    m_autoHeight = check(QStringLiteral("自动加高（内容多时向下长高，区随之加高）"),
                         QStringLiteral("autoHeightCheck"), page);
    form->addRow(QString(), m_autoHeight);
    connect(m_autoHeight, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            emit flagEdited(QStringLiteral("autoheight"), on);
    });

    m_symbology = new QComboBox(page);
    m_symbology->setObjectName(QStringLiteral("symbologyBox"));
    m_symbology->addItems(report::symbologyNames());
    auto *symbologyLabel = new QLabel(QStringLiteral("条码类型"), page);
    form->addRow(symbologyLabel, m_symbology);
    connect(m_symbology, &QComboBox::activated, this, [this] {
        if (!m_loading)
            emit valueEdited(QStringLiteral("symbology"), m_symbology->currentText().trimmed());
    });

    // Groups that showItem switches together: text-only widgets are enabled only for text, barcode
    // widgets are shown only for barcodes, and frame and fill widgets are enabled for text and
    // rectangles. Bold is left out of the text group because barcodes have a font too.
    m_textOnly = {m_italic, m_underline, m_align, m_valign, m_format, m_wrap, m_autoHeight};
    m_barcodeOnly = {m_symbology, symbologyLabel};
    m_framed = {m_frame[0], m_frame[1], m_frame[2], m_frame[3], frameLabel, m_fill, m_noFill};
    return page;
}

QWidget *PropertyPanel::buildBandPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    // Band height in millimetres, 0 to 1000.
    m_height = mmBox(page, 0, 1000, QStringLiteral("bandHeightBox"));
    form->addRow(QStringLiteral("高度"), m_height);
    connect(m_height, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!m_loading)
            emit bandValueEdited(QStringLiteral("height"), QString::number(v));
    });
    m_dataSet = new QLineEdit(page);
    m_dataSet->setObjectName(QStringLiteral("dataSetEdit"));
    form->addRow(QStringLiteral("数据"), m_dataSet);
    connect(m_dataSet, &QLineEdit::editingFinished, this, [this] {
        // Sends the trimmed data set name only when the user changed the text, and an emptied text
        // is sent as well. The flag is cleared afterwards so a repeated editingFinished sends
        // nothing.
        if (!m_loading && m_dataSet->isModified())
            emit bandValueEdited(QStringLiteral("dataset"), m_dataSet->text().trimmed());
        m_dataSet->setModified(false);
    });
    m_minRows = new QDoubleSpinBox(page);
    m_minRows->setObjectName(QStringLiteral("minRowsBox"));
    m_minRows->setDecimals(0);
    m_minRows->setRange(0, 200);
    m_minRows->setKeyboardTracking(false);
    form->addRow(QStringLiteral("至少行数"), m_minRows);
    connect(m_minRows, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!m_loading)
            emit bandValueEdited(QStringLiteral("minrows"), v > 0 ? QString::number(int(v)) : QString());
    });
    m_firstPage = check(QStringLiteral("第一页也打印"), QStringLiteral("firstPageCheck"), page);
    form->addRow(QString(), m_firstPage);
    connect(m_firstPage, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            emit bandValueEdited(QStringLiteral("firstpage"), on ? QString() : QStringLiteral("no"));
    });
    m_everyPage = check(QStringLiteral("每页都打印"), QStringLiteral("everyPageCheck"), page);
    form->addRow(QString(), m_everyPage);
    connect(m_everyPage, &QCheckBox::toggled, this, [this](bool on) {
        // Written only where it differs from the band's own habit.
        const bool usual = m_band.kind == report::BandKind::ColumnHeader;
        if (!m_loading)
            emit bandValueEdited(QStringLiteral("everypage"), on == usual ? QString()
                                                              : on        ? QStringLiteral("yes")
                                                                          : QStringLiteral("no"));
    });
    m_keepTogether = check(QStringLiteral("保持完整（放不下时整区移到下一页）"),
                           QStringLiteral("keepTogetherCheck"), page);
    form->addRow(QString(), m_keepTogether);
    connect(m_keepTogether, &QCheckBox::toggled, this, [this](bool on) {
        // Ticked sends "yes"; unticked sends an empty value.
        if (!m_loading)
            emit bandValueEdited(QStringLiteral("keeptogether"), on ? QStringLiteral("yes") : QString());
    });
    m_groupBy = new QLineEdit(page);
    m_groupBy->setObjectName(QStringLiteral("groupByEdit"));
    form->addRow(QStringLiteral("分组依据"), m_groupBy);
    connect(m_groupBy, &QLineEdit::editingFinished, this, [this] {
        // Only a changed, non-blank expression is sent; blank text sends nothing.
        if (!m_loading && m_groupBy->isModified() && !m_groupBy->text().trimmed().isEmpty())
            emit bandValueEdited(QStringLiteral("by"), m_groupBy->text().trimmed());
        m_groupBy->setModified(false);
    });
    return page;
}

void PropertyPanel::colourButton(QPushButton *b, const QColor &c)
{
    // Shows the colour as the button's text and background, with white text on dark colours
    // (lightness under 128) and black otherwise; an invalid colour gets the "none" label and the
    // default style.
    b->setText(c.isValid() ? c.name() : QStringLiteral("无"));
    b->setStyleSheet(c.isValid() ? QStringLiteral("background:%1; color:%2;")
                                       .arg(c.name(), c.lightness() < 128 ? QStringLiteral("white")
                                                                          : QStringLiteral("black"))
                                 : QString());
}

void PropertyPanel::showItem(const report::Item &item, int count)
{
    // Stays true for the whole fill, so the handlers ignore every setValue and setChecked below;
    // it is cleared at the end.
    m_loading = true;
    m_item = item;
    // Indexed by item.kind, so these five titles follow the order of the item kinds.
    static const char *kinds[5] = {"文字", "线条", "矩形", "图片", "条码"};
    // With more than one item selected, the caption shows the count instead of the kind and
    // template line.
    m_caption->setText(
        count > 1 ? QStringLiteral("已选 %1 项（改动用于全部）").arg(count)
                  : QStringLiteral("%1（第 %2 行）").arg(QString::fromUtf8(kinds[item.kind])).arg(item.line));
    const bool isText = item.kind == report::Item::Text;
    const bool isLine = item.kind == report::Item::Line;
    m_content->setText(item.content);
    m_content->setModified(false);
    // Lines and rectangles have no content, so the field is disabled for them.
    m_content->setEnabled(!isLine && item.kind != report::Item::Rect);
    m_imageButton->setVisible(item.kind == report::Item::Image);
    static const char *boxLabels[4] = {"左 x", "上 y", "宽", "高"};
    static const char *lineLabels[4] = {"起点 x", "起点 y", "终点 x", "终点 y"};
    const double values[4] = {isLine ? item.from.x() : item.box.x(), isLine ? item.from.y() : item.box.y(),
                              isLine ? item.to.x() : item.box.width(),
                              isLine ? item.to.y() : item.box.height()};
    for (int i = 0; i < 4; ++i) {
        m_geoLabel[i]->setText(QString::fromUtf8(isLine ? lineLabels[i] : boxLabels[i]));
        // Line end points may be negative, box width and height may not. The minimum is set before
        // the value, so a negative end point is not clamped to 0.
        m_geo[i]->setMinimum(isLine || i < 2 ? -1000 : 0);
        m_geo[i]->setValue(values[i]);
        // The geometry boxes are editable only with a single item selected.
        m_geo[i]->setEnabled(count == 1);
    }
    // Text and barcodes carry a font; for other kinds the font name, size and bold are disabled.
    const bool hasFont = isText || item.kind == report::Item::Barcode;
    m_font->setEnabled(hasFont);
    m_size->setEnabled(hasFont);
    m_bold->setEnabled(hasFont);
    const QStringList defaults = report::defaultFamilies();
    const QString family = item.font.families.value(0);
    // The box starts on the default-font entry and shows the item's first family only when the
    // item lists more families than the defaults do; e.g. with two default families, an item with
    // three shows its own first family.
    m_font->setCurrentIndex(0);
    if (item.font.families.size() > defaults.size())
        m_font->setEditText(family);
    m_size->setValue(item.font.size);
    m_bold->setChecked(item.font.bold);
    m_italic->setChecked(item.font.italic);
    m_underline->setChecked(item.font.underline);
    colourButton(m_color, item.color);
    colourButton(m_fill, item.fill);
    // Set while loading, so ticking it here does not send a clear.
    m_noFill->setChecked(!item.fill.isValid());
    // Centre is tested before right, and anything else counts as left. Vertically it is top, then
    // bottom, else middle, so AlignVCenter and no vertical flag both show as middle.
    m_align->setCurrentIndex(item.align & Qt::AlignHCenter ? 1 : item.align & Qt::AlignRight ? 2 : 0);
    m_valign->setCurrentIndex(item.align & Qt::AlignTop ? 0 : item.align & Qt::AlignBottom ? 2 : 1);
    const int edges[4] = {report::FrameLeft, report::FrameTop, report::FrameRight, report::FrameBottom};
    for (int i = 0; i < 4; ++i)
        m_frame[i]->setChecked(item.frame & edges[i]);
    m_lineWidth->setValue(item.lineWidth);
    m_format->setEditText(item.format);
    m_wrap->setChecked(item.wrap);
    m_autoHeight->setChecked(item.autoHeight);
    // An item without a symbology shows code39.
    m_symbology->setCurrentText(item.symbology.isEmpty() ? QStringLiteral("code39") : item.symbology);
    for (QWidget *w : m_textOnly)
        w->setEnabled(isText);
    for (QWidget *w : m_barcodeOnly)
        w->setVisible(item.kind == report::Item::Barcode);
    for (QWidget *w : m_framed)
        w->setEnabled(isText || item.kind == report::Item::Rect);
    m_pages->setCurrentIndex(1);
    m_loading = false;
}

void PropertyPanel::showBand(const report::Band &band)
{
    // The same loading guard as in showItem: the handlers stay silent until the end.
    m_loading = true;
    m_band = band;
    m_caption->setText(QStringLiteral("%1（第 %2 行）").arg(BandItem::caption(band)).arg(band.line));
    m_height->setValue(band.height);
    const bool data = band.kind == report::BandKind::Data;
    const bool page = band.kind == report::BandKind::PageHeader || band.kind == report::BandKind::PageFooter;
    const bool group =
        band.kind == report::BandKind::GroupHeader || band.kind == report::BandKind::GroupFooter;
    m_dataSet->setText(band.dataSet);
    // The data set and minimum rows apply only to data bands, the first-page choice only to page
    // bands, and the group expression only to group bands.
    m_dataSet->setEnabled(data);
    m_minRows->setValue(band.minRows);
    m_minRows->setEnabled(data);
    m_firstPage->setChecked(band.firstPage);
    m_firstPage->setEnabled(page);
    const bool repeats = band.kind == report::BandKind::Title ||
                         band.kind == report::BandKind::ColumnHeader ||
                         band.kind == report::BandKind::GroupHeader;
    // Page header and footer always show every page ticked, and the box is enabled only for title,
    // column header and group header, so for page bands it is ticked and fixed.
    m_everyPage->setChecked(page || band.everyPage);
    m_everyPage->setEnabled(repeats);
    m_keepTogether->setChecked(band.keepTogether);
    // Keeping a band together is offered for every kind except page header and footer.
    m_keepTogether->setEnabled(!page);
    m_groupBy->setText(band.groupBy);
    m_groupBy->setEnabled(group);
    m_pages->setCurrentIndex(2);
    m_loading = false;
}

void PropertyPanel::showNothing()
{
    // m_item and m_band keep their last values.
    m_caption->setText(QStringLiteral("属性"));
    m_pages->setCurrentIndex(0);
}

} // namespace th::designer
