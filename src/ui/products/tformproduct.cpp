/*
 * The product editor: two tab pages each hold eleven line edits, a classic grid and a tiled
 * layout, and mirror keeps every pair equal, so reading and filling use only the classic set.
 * prepare must run before exec: it fixes the mode, loads the product with its stamp or proposes
 * the next serial, fills the inputs and shows or hides the mode-specific buttons and tiles. save,
 * saveNext and remove pass input() to the products service and report a failure through
 * showOutcomeFocus, which focuses the named input on the visible page. done stores the open tab in
 * s_lastPage for the next opening.
 */
#include "ui/products/tformproduct.h"

#include "core/common/numbers.h"
#include "core/common/productnumberstore.h"
#include "ui/history/tformhistory.h"
#include "ui/products/tformpicture.h"
#include "ui/shared/editpasswordprompt.h"
#include "ui/shared/hovertile.h"
#include "ui/shared/shortcutkeys.h"

#include <QAbstractButton>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace th {

// Index 1 is the tiled page, so the first opening in a run shows it; done overwrites the value on
// each close.
int TFormProduct::s_lastPage = 1;

namespace {

constexpr int kInputs = TFormProduct::kInputs;
// kNames, kLabels, m_classic and m_modern share one index (0 serial … 9 information, 10 barcode);
// the object names set from kNames are what showOutcomeFocus looks up.
const QString kNames[kInputs] = {
    products::field::kSerial, products::field::kClass,    products::field::kName,
    products::field::kType,   products::field::kPriceIn,  products::field::kPriceOut,
    products::field::kUnit,   products::field::kOriginal, products::field::kWarnNum,
    products::field::kRemark, products::field::kBarcode};
const char *kLabels[kInputs] = {"货品编号", "货品类别", "货品名称", "货品规格", "进货单价", "出货单价",
                                "货品单位", "期初库存", "报警数量", "货品信息", "条码"};
// The barcode comes last in the arrays, but both layouts place it out of sequence, in the right
// column's fifth row.
const int kBarcodeInput = 10;

// "生成条码": a button beside the barcode input of each page.
QPushButton *barcodeButton(const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("生成条码"), parent);
    b->setObjectName(name);
    // Without autoDefault the button does not become the default while it has focus, so Enter
    // still reaches save even though the tab chain passes through it.
    b->setAutoDefault(false);
    b->setToolTip(QStringLiteral("生成一个本店内部使用的 EAN-13 条码（20–29 开头）"));
    return b;
}

} // namespace

TFormProduct::TFormProduct(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormProduct"));
    setWindowTitle(QStringLiteral("FormProduct"));
    // The change journal names this window as its page does.
    setProperty("journalOrigin", QStringLiteral("软件货品信息"));
    // Tracking delivers move events with no button pressed; the pages ignore them, so they reach
    // mouseMoveEvent, which clears the tile highlight.
    setMouseTracking(true);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    // The tab index order matters: 0 is classic and 1 is tiled, as s_lastPage, prepare and
    // showOutcomeFocus assume.
    m_tabs->addTab(buildClassic(), QStringLiteral("原版管理界面"));
    m_tabs->addTab(buildNew(), QStringLiteral("新版管理界面"));
    // Tab goes down the left column, then the right one (the barcode and its
    // button last), then the full-width information line.
    for (auto [inputs, button] : {std::pair{m_classic, QStringLiteral("ButtonBarcode")},
                                  std::pair{m_modern, QStringLiteral("ButtonBarcode2")}}) {
        // Warning quantity → barcode → its button → information; the loop links the three
        // consecutive pairs of this four-entry chain.
        QWidget *chain[] = {inputs[8], inputs[kBarcodeInput], findChild<QWidget *>(button), inputs[9]};
        for (int i = 0; i + 1 < 4; ++i)
            setTabOrder(chain[i], chain[i + 1]);
    }
    auto *l = new QVBoxLayout(this);
    l->addWidget(m_tabs);
    // mirror sets the twin only when its text differs, so the twin's own textChanged finds equal
    // text and goes no further.
    for (int i = 0; i < kInputs; ++i) {
        connect(m_classic[i], &QLineEdit::textChanged, this, [this, i] { mirror(m_classic[i]); });
        connect(m_modern[i], &QLineEdit::textChanged, this, [this, i] { mirror(m_modern[i]); });
    }
    // Computed after both pages are added, so the size fits the larger one; 560×380 is the
    // minimum.
    setFixedSize(sizeHint().expandedTo(QSize(560, 380)));
    // Ctrl+S saves from either page, as "保存" and "确认提交" do.
    connect(new QShortcut(keySave(), this), &QShortcut::activated, this, &TFormProduct::save);
    // Index 2 is the "确认提交" tile, which exists here only because buildNew has already run.
    nameKey(findChild<QAbstractButton *>(QStringLiteral("ButtonSave")), keySave());
    m_tiles[2]->setToolTip(QStringLiteral("确认提交（") + keySave().toString(QKeySequence::NativeText) +
                           QStringLiteral("）"));
}

// The classic page places each input as three grid columns: bullet icon, label, edit. Inputs 0–4
// fill rows 0–4 on the left and 5–8 fill rows 0–3 on the right; the barcode takes the right
// column's row 4, and the information line takes row 5.
QWidget *TFormProduct::buildClassic()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("PageClassic"));
    auto *group = new QGroupBox(QStringLiteral("软件货品信息"), page);
    auto *grid = new QGridLayout(group);
    const QIcon bullet = style()->standardIcon(QStyle::SP_FileIcon);
    for (int i = 0; i < kInputs; ++i) {
        auto *label = new QLabel(QString::fromUtf8(kLabels[i]), group);
        // Index 4, the purchase price, has a red label on both pages.
        if (i == 4)
            label->setStyleSheet(QStringLiteral("color: red;"));
        auto *icon = new QLabel(group);
        icon->setPixmap(bullet.pixmap(14, 14));
        m_classic[i] = new QLineEdit(group);
        m_classic[i]->setObjectName(kNames[i]);
        label->setBuddy(m_classic[i]);
        // Example: i = 7 gives row 7 % 5 = 2 and column (7 / 5) × 3 = 3, so icon, label and edit
        // go to columns 3, 4 and 5; i = 10 goes to row 4, column 3.
        const int row = i == kBarcodeInput ? 4 : i < 9 ? i % 5 : 5;
        const int col = i == kBarcodeInput ? 3 : i < 9 ? (i / 5) * 3 : 0;
        grid->addWidget(icon, row, col);
        grid->addWidget(label, row, col + 1);
        if (i == 9) {
            // Starting at column 2 and spanning four columns, the information edit reaches column
            // 5, the right-hand edit column.
            grid->addWidget(m_classic[i], row, col + 2, 1, 4);
        } else if (i == kBarcodeInput) {
            // A nested layout puts the edit and its button into the single edit cell of the grid.
            auto *withButton = new QHBoxLayout;
            withButton->addWidget(m_classic[i], 1);
            auto *generate = barcodeButton(QStringLiteral("ButtonBarcode"), group);
            connect(generate, &QPushButton::clicked, this, &TFormProduct::generateBarcode);
            withButton->addWidget(generate);
            grid->addLayout(withButton, row, col + 2);
        } else {
            grid->addWidget(m_classic[i], row, col + 2);
        }
    }
    // The "连续新增" and "删除" buttons are kept as members because prepare shows one or the other by
    // mode; save and cancel are always shown.
    m_saveNext = new QToolButton(page);
    m_saveNext->setObjectName(QStringLiteral("ButtonSaveNext"));
    m_saveNext->setText(QStringLiteral("连续新增"));
    m_saveNext->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_saveNext->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_delete = new QPushButton(style()->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("删除"), page);
    m_delete->setObjectName(QStringLiteral("ButtonDelete"));
    auto *save =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("保存"), page);
    save->setObjectName(QStringLiteral("ButtonSave"));
    // As the default button, save is triggered by Enter in any classic input.
    save->setDefault(true);
    auto *cancel =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("取消"), page);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(m_saveNext, &QToolButton::clicked, this, &TFormProduct::saveNext);
    connect(m_delete, &QPushButton::clicked, this, &TFormProduct::remove);
    // Who changed this product and what it said before.
    m_history = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogListView),
                                QStringLiteral("修改记录"), page);
    m_history->setObjectName(QStringLiteral("ButtonHistory"));
    connect(m_history, &QPushButton::clicked, this, [this] {
        // Passes the stored index and the serial as currently shown in the input, which may be
        // edited but not yet saved.
        TFormHistory::open(m_ctx, this, history::kKindProduct, m_index, m_classic[0]->text());
    });
    connect(save, &QPushButton::clicked, this, &TFormProduct::save);
    connect(cancel, &QPushButton::clicked, this, &TFormProduct::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_saveNext);
    buttons->addWidget(m_history);
    buttons->addWidget(m_delete);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *l = new QVBoxLayout(page);
    l->addWidget(group);
    l->addLayout(buttons);
    return page;
}

// The tiled page: eleven framed cells in two columns of five with the information line across the
// bottom, the picture box and its button to the right, and four hover tiles below that repeat the
// classic page's commands.
QWidget *TFormProduct::buildNew()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("PageNew"));
    page->setMouseTracking(true);
    page->setStyleSheet(QStringLiteral("#PageNew { background: white; }"));
    page->setAutoFillBackground(true);
    auto *cells = new QGridLayout;
    cells->setSpacing(0);
    for (int i = 0; i < kInputs; ++i) {
        auto *cell = new QFrame(page);
        cell->setFrameShape(QFrame::Box);
        cell->setStyleSheet(QStringLiteral("QFrame { border: 1px solid #9db9d8; background: #f7fbff; }"
                                           "QLabel, QLineEdit { border: none; background: transparent; }"));
        auto *cl = new QHBoxLayout(cell);
        cl->setContentsMargins(4, 2, 4, 2);
        auto *label = new QLabel(QString::fromUtf8(kLabels[i]) + QStringLiteral("："), cell);
        label->setFixedWidth(70);
        if (i == 4)
            label->setStyleSheet(QStringLiteral("color: red;"));
        m_modern[i] = new QLineEdit(cell);
        // The "2" suffix keeps these names apart from the classic inputs; showOutcomeFocus appends
        // the same suffix.
        m_modern[i]->setObjectName(kNames[i] + QLatin1Char('2'));
        m_modern[i]->setFrame(false);
        cl->addWidget(label);
        cl->addWidget(m_modern[i], 1);
        if (i == kBarcodeInput) {
            auto *generate = barcodeButton(QStringLiteral("ButtonBarcode2"), cell);
            generate->setStyleSheet(QStringLiteral("border: 1px solid #9db9d8; padding: 1px 6px;"));
            connect(generate, &QPushButton::clicked, this, &TFormProduct::generateBarcode);
            cl->addWidget(generate);
            // Inputs 5–8 fill rows 0–3 of column 1 through i % 5 and i / 5; the barcode completes
            // that column at row 4.
            cells->addWidget(cell, 4, 1);
        } else if (i == 9)
            cells->addWidget(cell, 5, 0, 1, 2);
        else
            cells->addWidget(cell, i % 5, i / 5);
    }
    auto *pictureColumn = new QVBoxLayout;
    m_pictureBox = new QLabel(page);
    m_pictureBox->setObjectName(QStringLiteral("PictureBox"));
    m_pictureBox->setFixedSize(64, 64);
    m_pictureBox->setFrameShape(QFrame::Box);
    m_pictureBox->setAlignment(Qt::AlignCenter);
    auto *pictureButton = new QPushButton(QStringLiteral("产品图片"), page);
    pictureButton->setObjectName(QStringLiteral("ButtonPicture"));
    connect(pictureButton, &QPushButton::clicked, this, &TFormProduct::choosePicture);
    // The picture box exists only on this page; showPicture fills it.
    pictureColumn->addWidget(m_pictureBox, 0, Qt::AlignHCenter);
    pictureColumn->addWidget(pictureButton);
    pictureColumn->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addLayout(cells, 1);
    top->addLayout(pictureColumn);

    auto *rule = new QFrame(page);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto *tiles = new QHBoxLayout;
    const QString res = m_ctx.session.programFolder + QStringLiteral("Res/");
    struct TileDef {
        const char *name;
        const char *text;
        QStyle::StandardPixmap icon;
    } defs[] = {{"TileSaveNext", "连续新增", QStyle::SP_FileDialogNewFolder},
                {"TileDelete", "删除产品", QStyle::SP_TrashIcon},
                {"TileSave", "确认提交", QStyle::SP_DialogApplyButton},
                {"TileCancel", "取消操作", QStyle::SP_DialogCancelButton}};
    for (const TileDef &d : defs) {
        auto *t = new HoverTile(QString::fromUtf8(d.text), QString(), page);
        t->setObjectName(QString::fromLatin1(d.name));
        t->setLook(Qt::white, QColor(255, 222, 0));
        t->setMinimumHeight(44);
        // The tile's icon is set on a QLabel child found inside it; if it has none, the tile stays
        // without an icon.
        if (auto *pic = t->findChild<QLabel *>())
            pic->setPixmap(style()->standardIcon(d.icon).pixmap(28, 28));
        // Hovering one tile highlights only that tile and clears all the others.
        connect(t, &HoverTile::hovered, this, [this](HoverTile *h) {
            for (HoverTile *o : m_tiles)
                o->setHighlighted(o == h);
        });
        m_tiles << t;
        tiles->addWidget(t);
    }
    // The order of defs fixes the tile indices: 0 save next, 1 delete, 2 save, 3 cancel; prepare
    // uses the two members for the mode switch.
    m_tileNext = m_tiles[0];
    m_tileDelete = m_tiles[1];
    connect(m_tiles[0], &HoverTile::clicked, this, &TFormProduct::saveNext);
    connect(m_tiles[1], &HoverTile::clicked, this, &TFormProduct::remove);
    connect(m_tiles[2], &HoverTile::clicked, this, &TFormProduct::save);
    connect(m_tiles[3], &HoverTile::clicked, this, &TFormProduct::reject);

    auto *l = new QVBoxLayout(page);
    l->addLayout(top);
    l->addWidget(rule);
    l->addLayout(tiles);
    return page;
}

// Movement over the dialog, but not over a tile, clears every highlight, the counterpart of the
// hovered handler, which sets one.
void TFormProduct::mouseMoveEvent(QMouseEvent *event)
{
    for (HoverTile *t : m_tiles)
        t->setHighlighted(false);
    QDialog::mouseMoveEvent(event);
}

// Finds the set and index that from belongs to and copies its text to the twin at the same index;
// an edit that is in neither set finds no twin and changes nothing.
void TFormProduct::mirror(QLineEdit *from)
{
    for (int i = 0; i < kInputs; ++i) {
        QLineEdit *twin = from == m_classic[i] ? m_modern[i] : (from == m_modern[i] ? m_classic[i] : nullptr);
        if (twin && twin->text() != from->text())
            twin->setText(from->text());
    }
}

// Only the classic inputs are read; mirror keeps them equal to the tiled ones. Only the barcode is
// trimmed, other fields go as typed, and the picture comes from m_picture rather than from an
// input.
products::ProductInput TFormProduct::input() const
{
    products::ProductInput in;
    in.serial = m_classic[0]->text();
    in.productClass = m_classic[1]->text();
    in.name = m_classic[2]->text();
    in.type = m_classic[3]->text();
    in.priceIn = m_classic[4]->text();
    in.priceOut = m_classic[5]->text();
    in.unit = m_classic[6]->text();
    in.original = m_classic[7]->text();
    in.warnNum = m_classic[8]->text();
    in.remark = m_classic[9]->text();
    in.barcode = m_classic[kBarcodeInput]->text().trimmed();
    in.picture = m_picture;
    return in;
}

bool TFormProduct::prepare(const QString &mode, qint64 productIndex)
{
    m_mode = mode;
    m_index = productIndex;
    m_deleted = false;
    m_addedAny = false;
    // The tab is chosen before filling so that the focus call below targets the page that is
    // visible.
    m_tabs->setCurrentIndex(s_lastPage);
    products::ProductInput in;
    // Cleared first so that new mode passes an empty stamp and a failed load leaves none behind.
    m_stamp.clear();
    if (!newMode()) {
        const Outcome o = products::load(m_ctx.db, productIndex, in, &m_stamp);
        // A failed load shows the message and returns false, leaving the inputs as they were.
        if (!o) {
            m_ctx.prompt.warn(o.message);
            return false;
        }
    } else {
        // Proposes the number following the last serial saved, which save and saveNext write to
        // ProductNumberStore.
        in.serial = nextSerial(ProductNumberStore().read());
    }
    const QString texts[kInputs] = {in.serial,  in.productClass, in.name,   in.type,
                                    in.priceIn, in.priceOut,     in.unit,   in.original,
                                    in.warnNum, in.remark,       in.barcode};
    // Only the classic set is filled; each setText fires textChanged and mirror copies the text to
    // the tiled page.
    for (int i = 0; i < kInputs; ++i)
        m_classic[i]->setText(texts[i]);
    m_picture = in.picture;
    m_delete->setVisible(!newMode());
    // The history button needs change mode and the session's read permission.
    m_history->setVisible(!newMode() && history::mayRead(m_ctx.session));
    m_tileDelete->setVisible(!newMode());
    m_saveNext->setVisible(newMode());
    m_tileNext->setVisible(newMode());
    (m_tabs->currentIndex() == 0 ? m_classic[0] : m_modern[0])->setFocus();
    showPicture();
    return true;
}

void TFormProduct::setPicturePath(const QString &path)
{
    m_picture = path;
    showPicture();
}

// With no picture set, the sample icon from the program's Res folder is shown; a missing or
// unreadable file leaves the box empty. The image is forced to 64×64 without keeping its aspect
// ratio.
void TFormProduct::showPicture()
{
    const QString path =
        m_picture.isEmpty() ? m_ctx.session.programFolder + QStringLiteral("Res/Sample01.ico") : m_picture;
    QPixmap pm;
    if (QFile::exists(path))
        pm.load(path);
    m_pictureBox->setPixmap(pm.isNull() ? QPixmap()
                                        : pm.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void TFormProduct::showOutcomeFocus(const Outcome &o)
{
    m_ctx.prompt.warn(o.message);
    if (o.focus.isEmpty())
        return;
    // o.focus is a classic object name from kNames; on the tiled page "2" is appended to match. If
    // no input has that name, only the message is shown.
    const QString name = m_tabs->currentIndex() == 0 ? o.focus : o.focus + QLatin1Char('2');
    if (auto *e = findChild<QLineEdit *>(name))
        e->setFocus();
}

void TFormProduct::save()
{
    if (newMode()) {
        // New mode adds with flag true and then, on success, records the serial read back from the
        // inputs before closing.
        const Outcome o = products::add(m_ctx.db, input(), true);
        if (!o) {
            showOutcomeFocus(o);
            return;
        }
        m_ctx.prompt.info(products::kMsgAdded);
        ProductNumberStore().write(input().serial);
        accept();
        return;
    }
    // Input checks come first; the password is asked only for a change that can be written.
    const Outcome checked = products::check(input());
    if (!checked) {
        showOutcomeFocus(checked);
        return;
    }
    // Without the edit right the edit password is asked; if that fails, save ends with nothing
    // written.
    if (!m_ctx.session.rights.edit && !askEditPassword(m_ctx))
        return;
    // A failed update, including one refused because of the stamp, is shown and the window stays
    // open.
    const Outcome o = products::update(m_ctx.db, m_index, input(), m_stamp);
    if (!o) {
        showOutcomeFocus(o);
        return;
    }
    m_ctx.prompt.info(products::kMsgChanged);
    accept();
}

void TFormProduct::saveNext()
{
    // Only new mode adds here; flag false keeps the window open and the inputs as they are, and
    // m_addedAny tells the caller that something was added.
    if (!newMode())
        return;
    const Outcome o = products::add(m_ctx.db, input(), false);
    if (!o) {
        showOutcomeFocus(o);
        return;
    }
    m_addedAny = true;
    m_ctx.prompt.info(products::kMsgAdded);
    ProductNumberStore().write(input().serial);
}

void TFormProduct::remove()
{
    if (newMode())
        return;
    // Order: right or password first, then the deletability check, then the confirmation, and only
    // then the delete.
    if (!m_ctx.session.rights.remove && !askEditPassword(m_ctx))
        return;
    Outcome o = products::checkDeletable(m_ctx.db, m_index);
    if (!o) {
        m_ctx.prompt.warn(o.message);
        return;
    }
    if (!m_ctx.prompt.question(products::kMsgAskDelete, products::kTitleDelete))
        return;
    o = products::remove(m_ctx.db, m_index);
    if (!o) {
        m_ctx.prompt.warn(o.message);
        return;
    }
    m_deleted = true;
    // The window closes as rejected, so the caller learns of the deletion from deleted(), not from
    // the result.
    reject();
}

void TFormProduct::choosePicture()
{
    TFormPicture picture(m_ctx.session.programFolder, this);
    if (!m_picture.isEmpty())
        picture.setPath(m_picture);
    // Cancel keeps the current picture; OK takes the dialog's path, which is empty if none was set
    // or chosen, and then the sample icon is shown.
    if (picture.exec() != QDialog::Accepted)
        return;
    m_picture = picture.path();
    showPicture();
}

void TFormProduct::done(int result)
{
    // accept, reject and Esc all go through done, so the open tab is remembered however the editor
    // closes.
    s_lastPage = m_tabs->currentIndex();
    QDialog::done(result);
}

void TFormProduct::generateBarcode()
{
    Outcome o;
    const QString code = products::generateBarcode(m_ctx.db, o);
    // On failure the barcode input is left unchanged.
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    // Only the classic input is set; mirror copies the code to the tiled page.
    m_classic[kBarcodeInput]->setText(code);
}

} // namespace th
