/*
 * Dialog for choosing one of six bill print styles and entering the company details printed on
 * bills. A sideways-scrolling row of tiles shows thumbnails rendered from the Frf templates.
 * Clicking any part of a tile reaches eventFilter through the billStyle property, and
 * chooseStyle() then highlights that tile and shows its preview panel. Each panel mirrors the four
 * company fields as they are typed, through refreshPreview(). Style numbers run from 1 to 6, with
 * 0 meaning none, and every per-style array is indexed by style-1. load() reads the company and
 * its stored style; confirm() saves them and accepts.
 */
#include "ui/billstyle/tformbillstyle.h"

#include "core/reports/billprintdata.h"
#include "report/reportlayout.h"
#include "report/reportrender.h"
#include "report/samplejob.h"
#include "ui/shared/screenfit.h"

#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace th::billstyle {

namespace {

// The number a sale made today would carry, as the printed sample shows.
QString sampleSerial()
{
    // "CH", six date digits and "01": always ten characters.
    return QStringLiteral("CH") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) +
           QStringLiteral("01");
}

// The property name set on each tile, its picture and its caption; eventFilter reads it to learn
// which style was clicked.
const char *kStyleProperty = "billStyle";
constexpr int kStyles = TFormBillStyle::kStyles;
// kCaptions and kFiles share the same style-1 order, so entries 5 and 6 are the receipts, matching
// the default case in makePanel and the i >= 4 test in refreshPreview.
const QString kCaptions[kStyles] = {QStringLiteral("样式一"),     QStringLiteral("样式二"),
                                    QStringLiteral("样式三"),     QStringLiteral("样式四"),
                                    QStringLiteral("58毫米小票"), QStringLiteral("80毫米小票")};
const QString kFiles[kStyles] = {QStringLiteral("Bill.frf"),      QStringLiteral("Bill2.frf"),
                                 QStringLiteral("Bill3.frf"),     QStringLiteral("Bill4.frf"),
                                 QStringLiteral("Receipt58.frf"), QStringLiteral("Receipt80.frf")};

// Changes point size and weight on a copy of the label's own font; the defaults are 9 points, not
// bold.
QLabel *label(const QString &text, const QString &name, QWidget *parent, int size = 9, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setPointSizeF(size);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

// The first page of a bill template filled with sample lines, as a small picture.
QPixmap thumbnail(const QString &path, const QSize &size)
{
    report::Job job;
    report::Document doc;
    // Any failing step gives a null pixmap: the template cannot be loaded as a sample job, the job
    // cannot be prepared, or it yields no pages. makeTile then shows a text instead.
    if (!report::sampleJob(path, {}, job, 4) || !report::prepareJob(job, doc) || doc.pages.isEmpty())
        return {};
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // k is the smaller of the two ratios, so the whole page fits and keeps its proportions.
    // Example: a 200 by 100 page in 170 by 100 gives min(0.85, 1.0) = 0.85, drawn 170 by 85 from
    // the top-left.
    const double k = std::min(size.width() / doc.page.width, size.height() / doc.page.height);
    // Point sizes follow the image's resolution, so give it the one matching k.
    const int dpm = int(k * 1000);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    QPainter p(&img);
    const QRectF page(0, 0, doc.page.width * k, doc.page.height * k);
    p.fillRect(page, Qt::white);
    p.setPen(QColor(160, 160, 160));
    // Shrinking by one pixel keeps the right and bottom border lines inside the image.
    p.drawRect(page.adjusted(0, 0, -1, -1));
    // Only the first page is painted.
    report::paintPage(p, doc, 0, k);
    return QPixmap::fromImage(img);
}

// Fixed at 130 by 38 and repainted each time from today's sample number, so the barcode matches
// the serial shown beside it.
class BarcodeLabel : public QWidget {
public:
    explicit BarcodeLabel(QWidget *parent) : QWidget(parent) { setFixedSize(130, 38); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        report::paintBarcode(p, QRectF(rect()), sampleSerial());
    }
};

// A row of tiles that asks for its whole width where the screen has it and
// scrolls sideways where it does not.
class TileScroll : public QScrollArea {
public:
    explicit TileScroll(QWidget *parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // The width is that of the whole tile row, so the layout asks for every tile; the height
        // comes from minimumSizeHint().
        const QSize row = widget() ? widget()->sizeHint() : QSize();
        return {row.width(), minimumSizeHint().height()};
    }
    QSize minimumSizeHint() const override
    {
        const int row = widget() ? widget()->minimumSizeHint().height() : 0;
        // The height adds the scrollbar's height to the row's own minimum, so a scrollbar that
        // appears does not cover the tiles; a width of 100 lets the row shrink and scroll.
        return {100, row + horizontalScrollBar()->sizeHint().height()};
    }
};

} // namespace

TFormBillStyle::TFormBillStyle(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormBillStyle"));
    setWindowTitle(QStringLiteral("单据样式设置"));

    auto *tiles = new QHBoxLayout;
    // Styles 1 to 6 are built in order and stored at index style-1.
    for (int i = 0; i < kStyles; ++i)
        tiles->addWidget(m_tiles[i] = makeTile(i + 1));

    auto *panels = new QVBoxLayout;
    for (int i = 0; i < kStyles; ++i)
        panels->addWidget(m_panels[i] = makePanel(i + 1));

    auto *info = new QGroupBox(QStringLiteral("单据打印信息"), this);
    info->setObjectName(QStringLiteral("printInfoGroup"));
    auto *form = new QFormLayout(info);
    auto edit = [this](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        // Every keystroke in any of the four fields updates all six panels.
        connect(e, &QLineEdit::textChanged, this, &TFormBillStyle::refreshPreview);
        return e;
    };
    form->addRow(QStringLiteral("企业名称："), m_name = edit(QStringLiteral("companyNameEdit")));
    form->addRow(QStringLiteral("公司电话："), m_phone = edit(QStringLiteral("companyPhoneEdit")));
    form->addRow(QStringLiteral("联系人："), m_contact = edit(QStringLiteral("companyContactEdit")));
    form->addRow(QStringLiteral("公司地址："), m_address = edit(QStringLiteral("companyAddressEdit")));

    auto *confirmButton = new QPushButton(QStringLiteral("确定单据样式"), this);
    confirmButton->setObjectName(QStringLiteral("confirmButton"));
    auto *laterButton = new QPushButton(QStringLiteral("以后再说"), this);
    laterButton->setObjectName(QStringLiteral("laterButton"));
    connect(confirmButton, &QPushButton::clicked, this, &TFormBillStyle::confirm);
    // 以后再说 closes without saving, so showBillStyle returns false.
    connect(laterButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(confirmButton);
    buttons->addWidget(laterButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label(QStringLiteral("请选择单据的打印样式，并填写打印在单据上的公司信息："),
                            QStringLiteral("hintLabel"), this, 10, true));
    // Six tiles are wider than a 1024-pixel screen: the row scrolls there,
    // and the dialog keeps its buttons on the screen.
    auto *tileRow = new QWidget;
    tileRow->setLayout(tiles);
    tiles->setContentsMargins(0, 0, 0, 0);
    auto *tileScroll = new TileScroll(this);
    tileScroll->setObjectName(QStringLiteral("styleTiles"));
    tileScroll->setWidget(tileRow);
    layout->addWidget(tileScroll);
    layout->addLayout(panels);
    layout->addWidget(info);
    layout->addLayout(buttons);

    // load() runs after every widget exists, because chooseStyle() touches the tiles and panels
    // and refreshPreview() reads the edits.
    load();
    resizeWithinScreen(this, sizeHint());
}

QFrame *TFormBillStyle::makeTile(int style)
{
    auto *tile = new QFrame(this);
    tile->setObjectName(QStringLiteral("styleTile%1").arg(style));
    tile->setFrameShape(QFrame::StyledPanel);
    tile->setProperty(kStyleProperty, style);
    tile->setCursor(Qt::PointingHandCursor);
    tile->setAutoFillBackground(true);
    auto *v = new QVBoxLayout(tile);
    auto *picture = new QLabel(tile);
    picture->setObjectName(QStringLiteral("stylePicture%1").arg(style));
    picture->setAlignment(Qt::AlignCenter);
    picture->setMinimumSize(170, 100);
    const QString path =
        QDir(QDir(m_ctx.session.programFolder).filePath(QStringLiteral("Frf"))).filePath(kFiles[style - 1]);
    const QPixmap pix = thumbnail(path, QSize(170, 100));
    if (!pix.isNull())
        picture->setPixmap(pix);
    else
        picture->setText(QStringLiteral("（找不到模板 %1）").arg(kFiles[style - 1]));
    auto *caption = label(kCaptions[style - 1], QStringLiteral("styleCaption%1").arg(style), tile, 10, true);
    caption->setAlignment(Qt::AlignCenter);
    v->addWidget(picture);
    v->addWidget(caption);
    // The mouse release goes to the widget under the cursor, so the tile, its picture and its
    // caption each carry the style and pass their events to this dialog's filter.
    for (QWidget *w :
         {static_cast<QWidget *>(tile), static_cast<QWidget *>(picture), static_cast<QWidget *>(caption)}) {
        w->setProperty(kStyleProperty, style);
        w->installEventFilter(this);
    }
    return tile;
}

QFrame *TFormBillStyle::makePanel(int style)
{
    const int i = style - 1;
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("previewPanel%1").arg(style));
    panel->setFrameShape(QFrame::Box);
    panel->setStyleSheet(QStringLiteral("#previewPanel%1 { background: white; }").arg(style));
    panel->setMinimumHeight(150);
    auto *g = new QGridLayout(panel);
    // Only the company-name title takes the accent colour; styles 1, 5 and 6 keep black.
    const QColor accents[kStyles] = {
        Qt::black, QColor(0x1f, 0x4e, 0x9a), QColor(0xa3, 0x15, 0x15), QColor(0x17, 0x68, 0x4f), Qt::black,
        Qt::black};
    m_titles[i] = label(QString(), QStringLiteral("previewTitle%1").arg(style), panel, 16, true);
    m_titles[i]->setStyleSheet(QStringLiteral("color: %1;").arg(accents[i].name()));
    m_phones[i] = label(QString(), QStringLiteral("previewPhone%1").arg(style), panel);
    m_contacts[i] = label(QString(), QStringLiteral("previewContact%1").arg(style), panel);
    m_addresses[i] = label(QString(), QStringLiteral("previewAddress%1").arg(style), panel);
    // Sample texts never change with the fields, and all of them share the object name
    // previewSample<style>.
    auto fixed = [&](const QString &text, int size = 9, bool bold = false) {
        return label(text, QStringLiteral("previewSample%1").arg(style), panel, size, bold);
    };
    // Each style places the same four live labels, with its own fixed texts around them, to
    // resemble that template.
    switch (style) {
    case 1:
        m_titles[i]->setAlignment(Qt::AlignCenter);
        g->addWidget(m_titles[i], 0, 0, 1, 3);
        g->addWidget(fixed(QStringLiteral("销售出货单"), 13, true), 1, 1, Qt::AlignCenter);
        g->addWidget(fixed(QStringLiteral("单据号：") + sampleSerial()), 2, 2, Qt::AlignRight);
        g->addWidget(m_phones[i], 3, 0);
        g->addWidget(m_contacts[i], 3, 1);
        g->addWidget(m_addresses[i], 3, 2);
        g->addWidget(fixed(QStringLiteral("收货单位")), 4, 0);
        g->addWidget(fixed(QStringLiteral("及经手人")), 5, 0);
        g->addWidget(fixed(QStringLiteral("送货单位")), 4, 2);
        g->addWidget(fixed(QStringLiteral("及经手人")), 5, 2);
        break;
    case 2: {
        g->addWidget(m_titles[i], 0, 0, 1, 2);
        auto *kind = fixed(QStringLiteral("销售出货单"), 12, true);
        kind->setStyleSheet(QStringLiteral("background: #1f4e9a; color: white; padding: 4px 14px;"));
        g->addWidget(kind, 0, 2, Qt::AlignRight);
        g->addWidget(m_phones[i], 1, 0);
        g->addWidget(m_contacts[i], 1, 1);
        g->addWidget(m_addresses[i], 2, 0, 1, 2);
        auto *total = fixed(QStringLiteral("金额合计"), 11, true);
        auto *amount = fixed(QStringLiteral("XXX元"), 11, true);
        for (QLabel *l : {total, amount})
            l->setStyleSheet(QStringLiteral("background: #1f4e9a; color: white; padding: 4px 10px;"));
        g->addWidget(total, 3, 1, Qt::AlignRight);
        g->addWidget(amount, 3, 2);
        break;
    }
    case 3:
        g->addWidget(m_titles[i], 0, 0, 1, 2);
        g->addWidget(fixed(QStringLiteral("防伪标签：")), 0, 2, Qt::AlignRight | Qt::AlignTop);
        g->addWidget(new BarcodeLabel(panel), 0, 3, 2, 1);
        g->addWidget(m_phones[i], 1, 0);
        g->addWidget(m_contacts[i], 1, 1);
        g->addWidget(m_addresses[i], 2, 0, 1, 2);
        g->addWidget(fixed(QStringLiteral("销售开单"), 13, true), 3, 1, Qt::AlignCenter);
        g->addWidget(fixed(QStringLiteral("客户名称：")), 4, 0);
        g->addWidget(fixed(QStringLiteral("单据编号：") + sampleSerial()), 4, 2);
        g->addWidget(
            fixed(QStringLiteral("日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))), 4,
            3);
        break;
    case 4:
        m_titles[i]->setAlignment(Qt::AlignCenter);
        g->addWidget(m_titles[i], 0, 0, 1, 4);
        g->addWidget(m_phones[i], 1, 0);
        g->addWidget(m_contacts[i], 1, 1);
        g->addWidget(m_addresses[i], 1, 2, 1, 2);
        g->addWidget(fixed(QStringLiteral("销售开单"), 13, true), 2, 1, 1, 2, Qt::AlignCenter);
        g->addWidget(fixed(QStringLiteral("客户名称：")), 3, 0);
        g->addWidget(fixed(QStringLiteral("联系电话：")), 3, 2);
        g->addWidget(fixed(QStringLiteral("送货地址：")), 4, 0);
        g->addWidget(fixed(QStringLiteral("送货日期：")), 4, 2);
        break;
    // The constructor passes only 1 to 6, so this case covers styles 5 and 6: style 5 reads 58 mm,
    // style 6 reads 80 mm.
    default:
        // A till receipt: a narrow column for sales and sale returns.
        m_titles[i]->setAlignment(Qt::AlignCenter);
        g->addWidget(m_titles[i], 0, 0);
        g->addWidget(m_phones[i], 1, 0, Qt::AlignCenter);
        g->addWidget(fixed(QStringLiteral("销售出货单　单号：") + sampleSerial(), 9), 2, 0, Qt::AlignCenter);
        g->addWidget(fixed(QStringLiteral("合计　¥XXX　已付　找零　营业员"), 9), 3, 0, Qt::AlignCenter);
        g->addWidget(fixed(QStringLiteral("（%1，纸长随内容；只用于销售出货单与销售退货单）")
                               .arg(style == 5 ? QStringLiteral("58毫米卷纸") : QStringLiteral("80毫米卷纸")),
                           8),
                     4, 0, Qt::AlignCenter);
        // Receipts show only the name and phone; refreshPreview still sets the hidden labels'
        // texts.
        m_contacts[i]->hide();
        m_addresses[i]->hide();
        break;
    }
    // Each panel starts hidden; chooseStyle() shows only the chosen one.
    panel->hide();
    return panel;
}

void TFormBillStyle::load()
{
    // Clearing the choice first means that if the company cannot be read, no tile is highlighted
    // and every panel stays hidden.
    chooseStyle(0);
    billprint::Company c;
    const Outcome o = billprint::loadCompany(m_ctx.db, c);
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    m_name->setText(c.name);
    m_phone->setText(c.phone);
    m_contact->setText(c.contact);
    m_address->setText(c.address);
    // A stored style outside 1 to 6 ends up as no choice.
    chooseStyle(c.style);
}

void TFormBillStyle::chooseStyle(int style)
{
    // Out-of-range values become 0. For example, chooseStyle(7) highlights no tile and hides all
    // six panels.
    m_style = style >= 1 && style <= kStyles ? style : 0;
    for (int i = 0; i < kStyles; ++i) {
        const bool on = i + 1 == m_style;
        QPalette pal = m_tiles[i]->palette();
        // The tile fills its background from the palette's Window colour because
        // autoFillBackground is on.
        pal.setColor(QPalette::Window, on ? QColor(0xcf, 0xe3, 0xff) : QColor(Qt::white));
        m_tiles[i]->setPalette(pal);
        m_tiles[i]->setFrameShadow(on ? QFrame::Sunken : QFrame::Raised);
        m_tiles[i]->setLineWidth(on ? 2 : 1);
        m_panels[i]->setVisible(on);
    }
    refreshPreview();
}

void TFormBillStyle::refreshPreview()
{
    // Does nothing while m_name is still null.
    if (!m_name)
        return;
    for (int i = 0; i < kStyles; ++i) {
        // hotline covers styles 3 to 6 and receipt covers 5 and 6; receipt wins for the phone
        // prefix. Style 3 shows 服务热线： and style 5 shows 电话：.
        const bool hotline = i >= 2;
        // The receipts print the phone as "电话：".
        const bool receipt = i >= 4;
        m_titles[i]->setText(m_name->text());
        m_phones[i]->setText((receipt   ? QStringLiteral("电话：")
                              : hotline ? QStringLiteral("服务热线：")
                                        : QStringLiteral("公司电话：")) +
                             m_phone->text());
        m_contacts[i]->setText((hotline ? QStringLiteral("产品客服：") : QStringLiteral("联系人：")) +
                               m_contact->text());
        m_addresses[i]->setText(QStringLiteral("公司地址：") + m_address->text());
    }
}

bool TFormBillStyle::eventFilter(QObject *watched, QEvent *event)
{
    // Only the release of a button selects a style; the event is consumed when the widget carries
    // a style, and everything else goes to the base filter.
    if (event->type() == QEvent::MouseButtonRelease) {
        const QVariant style = watched->property(kStyleProperty);
        if (style.isValid()) {
            chooseStyle(style.toInt());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormBillStyle::confirm()
{
    // 0 means no tile has been chosen; the dialog stays open.
    if (m_style == 0) {
        m_ctx.prompt.warn(QStringLiteral("请先选择一种单据样式"));
        return;
    }
    billprint::Company c;
    c.name = m_name->text();
    c.phone = m_phone->text();
    c.contact = m_contact->text();
    c.address = m_address->text();
    // The four fields are saved together with the chosen style; on failure the dialog stays open.
    const Outcome o = billprint::saveBillStyle(m_ctx.db, c, m_style);
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    m_ctx.prompt.info(QStringLiteral("单据样式设置成功"));
    // Accepting makes showBillStyle return true.
    accept();
}

} // namespace th::billstyle
