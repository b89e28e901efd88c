/*
 * Provides the goods-bill editor dialog for purchase, sale, return and stock adjustment bills.
 * Callers set mode, kind, billIndex, partnerIndex and partnerLocked, then call load() and exec().
 * load() fills the lists and either reads the stored bill or prepares a new one with a proposed
 * serial. Every line change and save goes through a GoodsBillService given the stamp in m_stamp,
 * whose new stamp is kept afterwards; takeNumber() adopts any renumbering the service reports. The
 * flags changed, discarded and productsChanged tell callers what to refresh, and m_guard silences
 * lookups and recomputation while code fills the inputs.
 */
#include "ui/goods/tformbuysell.h"

#include "core/common/billnumbers.h"
#include "core/common/dates.h"
#include "core/common/numbers.h"
#include "core/parameters/parameterstore.h"
#include "report/billprint.h"
#include "ui/goods/billbanner.h"
#include "ui/goods/lineinputs.h"
#include "ui/goods/tformproduct2.h"
#include "ui/goods/tformproduct4.h"
#include "ui/goods/tformproduct5.h"
#include "ui/history/tformhistory.h"
#include "ui/money/tformmoneylist.h"
#include "ui/products/productactions.h"
#include "ui/products/tformlabels.h"
#include "ui/shared/datepicker.h"
#include "ui/shared/editorflows.h"
#include "ui/shared/editpasswordprompt.h"
#include "ui/shared/footergrid.h"
#include "ui/shared/mainpage.h"
#include "ui/shared/resetgridmodel.h"
#include "ui/shared/screenfit.h"
#include "ui/shared/shortcutkeys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStringListModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace th::goods {

namespace {
// Stored columns of a bill line, in the same order as the eight line inputs and the grid columns.
const char *const kGridColumns[8] = {"StoreSerial",  "StoreName",  "StoreType", "StoreUnit",
                                     "StoreNumber2", "StorePrice", "StoreSum",  "StoreRemark"};

// Picks the Res/ picture by mode and kind. New mode with kKindBuyReturn gives NewBuyBack.bmp; any
// other mode with kKindSale gives EditSell.bmp.
QString bannerFile(const QString &mode, const QString &kind)
{
    const QString prefix = mode == kModeNew ? QStringLiteral("New") : QStringLiteral("Edit");
    if (kind == kKindSale)
        return prefix + QStringLiteral("Sell.bmp");
    if (kind == kKindSaleReturn)
        return prefix + QStringLiteral("SellBack.bmp");
    if (kind == kKindBuy)
        return prefix + QStringLiteral("Buy.bmp");
    if (kind == kKindBuyReturn)
        return prefix + QStringLiteral("BuyBack.bmp");
    // The stock adjustments have no picture: the banner is drawn with their kind.
    return {};
}

// Large icon-over-text buttons of at least 84 by 58 pixels, used for the banner bar and footer
// actions.
QToolButton *pictureButton(QWidget *parent, const QString &name, const QString &text, const QIcon &icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setIcon(icon);
    b->setIconSize(QSize(28, 28));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumSize(84, 58);
    b->setAutoRaise(false);
    return b;
}
} // namespace

TFormBuySell::TFormBuySell(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FormBuySell"));
    setWindowTitle(QStringLiteral("FormBuySell"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildUi();
}

void TFormBuySell::buildUi()
{
    // The parts are built top to bottom: the order of creation is the order
    // the keyboard walks the inputs.
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(10, 8, 10, 8);
    root->addLayout(buildBannerBar());
    root->addWidget(buildHeader());
    root->addWidget(buildLineInputs());
    root->addWidget(buildLinesGrid(), 1);
    root->addLayout(buildFooter());
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar"));
    m_status->setSizeGripEnabled(false);
    root->addWidget(m_status);
    connectActions();
    bindKeys();
    resizeWithinScreen(this, QSize(1040, 660));
}

QLayout *TFormBuySell::buildBannerBar()
{
    // Banner with print and unlock at the right.
    auto *top = new QHBoxLayout;
    m_banner = new QLabel(this);
    m_banner->setObjectName(QStringLiteral("ImageHeader"));
    // Sized for the drawn banner; setBanner() later fits it to whatever picture is loaded.
    m_banner->setFixedSize(560, 64);
    top->addWidget(m_banner);
    top->addStretch(1);
    m_print = pictureButton(this, QStringLiteral("ButtonPrint"), QStringLiteral("打印单据"),
                            QIcon::fromTheme(QStringLiteral("document-print"),
                                             style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    m_unlock = pictureButton(this, QStringLiteral("ButtonUnlock"), QStringLiteral("修改单据"),
                             QIcon::fromTheme(QStringLiteral("changes-allow"),
                                              style()->standardIcon(QStyle::SP_DialogResetButton)));
    // Price labels of what a purchase brought in.
    m_labels = pictureButton(this, QStringLiteral("ButtonLabels"), QStringLiteral("打印标签"),
                             style()->standardIcon(QStyle::SP_FileDialogInfoView));
    // Who changed this bill and what it said before.
    m_history = pictureButton(this, QStringLiteral("ButtonHistory"), QStringLiteral("修改记录"),
                              style()->standardIcon(QStyle::SP_FileDialogListView));
    top->addWidget(m_print);
    top->addWidget(m_labels);
    top->addWidget(m_history);
    top->addWidget(m_unlock);
    return top;
}

QWidget *TFormBuySell::buildHeader()
{
    auto *head = new QGroupBox(QStringLiteral("单据信息"), this);
    auto *hg = new QGridLayout(head);
    m_serial = new QLineEdit(head);
    m_serial->setObjectName(QStringLiteral("EditSerial"));
    m_date = datePicker(head, QStringLiteral("DateCreate"), QStringLiteral("开单日期"));
    m_deposit = new QLineEdit(head);
    m_deposit->setObjectName(QStringLiteral("EditDeposit"));
    // Read-only: the deposit changes only through the deposit window, and setDeposit() shows the
    // result.
    m_deposit->setReadOnly(true);
    m_deposit->setAlignment(Qt::AlignRight);
    m_depositButton = new QPushButton(QStringLiteral("订金管理"), head);
    m_depositButton->setObjectName(QStringLiteral("ButtonDeposit"));
    m_partner = new QComboBox(head);
    // Named kFocusPartner so that an outcome whose focus names it moves the cursor here through
    // focusInput().
    m_partner->setObjectName(kFocusPartner);
    m_partner->setEditable(true);
    m_partner->setInsertPolicy(QComboBox::NoInsert);
    m_partner->setMinimumWidth(200);
    // Thousands of partners: a plain string model, and a width that does not
    // measure every name.
    m_partner->setModel(new QStringListModel(m_partner));
    m_partner->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_salesman = new QComboBox(head);
    m_salesman->setObjectName(QStringLiteral("ComboSalesman"));
    m_salesman->setEditable(true);
    m_salesman->setInsertPolicy(QComboBox::NoInsert);
    m_state = new QComboBox(head);
    m_state->setObjectName(QStringLiteral("ComboState"));
    // Only these two states exist; load(), showKindInputs() and manageDeposits() select them by
    // their text.
    m_state->addItems({kStateOpen, kStateSettled});
    m_remark = new QLineEdit(head);
    m_remark->setObjectName(QStringLiteral("EditRemark"));
    hg->addWidget(new QLabel(QStringLiteral("单据编号"), head), 0, 0);
    hg->addWidget(m_serial, 0, 1);
    hg->addWidget(new QLabel(QStringLiteral("开单日期"), head), 0, 2);
    hg->addWidget(m_date, 0, 3);
    m_depositCaption = new QLabel(QStringLiteral("单据订金"), head);
    hg->addWidget(m_depositCaption, 0, 4);
    auto *dep = new QHBoxLayout;
    dep->addWidget(m_deposit, 1);
    dep->addWidget(m_depositButton);
    hg->addLayout(dep, 0, 5);
    m_partnerCaption = new QLabel(QStringLiteral("单位名称"), head);
    hg->addWidget(m_partnerCaption, 1, 0);
    hg->addWidget(m_partner, 1, 1);
    hg->addWidget(new QLabel(QStringLiteral("业务人员"), head), 1, 2);
    hg->addWidget(m_salesman, 1, 3);
    hg->addWidget(new QLabel(QStringLiteral("单据状态"), head), 1, 4);
    hg->addWidget(m_state, 1, 5);
    hg->addWidget(new QLabel(QStringLiteral("单据备注"), head), 2, 0);
    hg->addWidget(m_remark, 2, 1, 1, 5);
    hg->setColumnStretch(1, 2);
    hg->setColumnStretch(3, 1);
    hg->setColumnStretch(5, 1);
    return head;
}

QWidget *TFormBuySell::buildLineInputs()
{
    // Line inputs with their buttons.
    auto *lines = new QGroupBox(QStringLiteral("货品明细"), this);
    auto *lg = new QGridLayout(lines);
    lg->setHorizontalSpacing(4);
    // The serial column has a button in place of a caption, which opens the product chooser.
    m_productButton = new QPushButton(QStringLiteral("货品编号"), lines);
    m_productButton->setObjectName(QStringLiteral("ButtonProductSerial"));
    lg->addWidget(m_productButton, 0, 0);
    // Stretch factors per input column; the button column 8 gets none.
    const int stretch[8] = {3, 4, 4, 2, 2, 2, 2, 4};
    for (int i = 0; i < 8; ++i) {
        if (i > 0) {
            auto *cap = new QLabel(QString::fromUtf8(kLineInputCaptions[i]), lines);
            cap->setAlignment(Qt::AlignCenter);
            lg->addWidget(cap, 0, i);
        }
        m_line[i] = new QLineEdit(lines);
        m_line[i]->setObjectName(QString::fromLatin1(kLineInputNames[i]));
        if (i >= 4 && i <= 6)
            m_line[i]->setAlignment(Qt::AlignRight);
        lg->addWidget(m_line[i], 1, i);
        lg->setColumnStretch(i, stretch[i]);
    }
    // Disabled so it cannot be typed in: lineEnter() skips it on Enter and only recompute() fills
    // it.
    m_line[6]->setEnabled(false);
    fitTypicalTexts(m_line);
    // A write-off line takes its reason from a list in place of a free remark.
    m_reason = new QComboBox(lines);
    m_reason->setObjectName(QStringLiteral("ComboReason"));
    m_reason->setVisible(false);
    // Shares the remark's grid cell, and showKindInputs() shows just one of the two.
    lg->addWidget(m_reason, 1, 7);
    auto *buttons = new QGridLayout;
    m_lineAdd = new QPushButton(QStringLiteral("新增"), lines);
    m_lineAdd->setObjectName(QStringLiteral("ButtonLineAdd"));
    m_lineEdit = new QPushButton(QStringLiteral("修改"), lines);
    m_lineEdit->setObjectName(QStringLiteral("ButtonLineEdit"));
    m_lineDelete = new QPushButton(QStringLiteral("删除"), lines);
    m_lineDelete->setObjectName(QStringLiteral("ButtonLineDelete"));
    m_lineClear = new QPushButton(QStringLiteral("清空"), lines);
    m_lineClear->setObjectName(QStringLiteral("ButtonLineClear"));
    m_batch = new QPushButton(QStringLiteral("批量录入"), lines);
    m_batch->setObjectName(QStringLiteral("ButtonBatch"));
    // Two by two, as wide as their words: the line's inputs keep their room
    // and the window fits a 1024-pixel screen.
    buttons->setSpacing(2);
    // Padding is two average characters plus 12 pixels. With 7-pixel characters, each button gets
    // its caption width plus 26.
    const int padding = 2 * fontMetrics().averageCharWidth() + 12;
    for (QPushButton *b : {m_lineAdd, m_lineEdit, m_lineDelete, m_lineClear})
        b->setMinimumWidth(fontMetrics().horizontalAdvance(b->text()) + padding);
    buttons->addWidget(m_lineAdd, 0, 0);
    buttons->addWidget(m_lineEdit, 0, 1);
    buttons->addWidget(m_lineDelete, 1, 0);
    buttons->addWidget(m_lineClear, 1, 1);
    m_decor = new QLabel(lines);
    m_decor->setObjectName(QStringLiteral("ImageDecor"));
    m_decor->setPixmap(style()->standardIcon(QStyle::SP_FileDialogListView).pixmap(20, 20));
    auto *batchRow = new QHBoxLayout;
    batchRow->setSpacing(2);
    batchRow->addWidget(m_decor, 0, Qt::AlignCenter);
    batchRow->addWidget(m_batch, 1);
    buttons->addLayout(batchRow, 2, 0, 1, 2);
    // The button block spans both grid rows in column 8, to the right of the inputs.
    lg->addLayout(buttons, 0, 8, 2, 1);
    return lines;
}

QWidget *TFormBuySell::buildLinesGrid()
{
    m_grid = new FooterGrid(this);
    m_grid->setObjectName(QStringLiteral("GridLines"));
    // Eight columns matching kGridColumns; reloadLines() resets the headers and rows.
    m_model = new QStandardItemModel(0, 8, this);
    m_grid->setModel(m_model);
    m_grid->view()->horizontalHeader()->setStretchLastSection(true);
    return m_grid;
}

QLayout *TFormBuySell::buildFooter()
{
    auto *bottom = new QHBoxLayout;
    m_newProduct = pictureButton(this, QStringLiteral("ButtonNewProduct"), QStringLiteral("新增货品"),
                                 style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_save = pictureButton(this, QStringLiteral("ButtonSave"), QStringLiteral("保存单据"),
                           style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_cancel = pictureButton(this, QStringLiteral("ButtonCancel"), QStringLiteral("取消返回"),
                             style()->standardIcon(QStyle::SP_DialogCancelButton));
    m_delete = pictureButton(this, QStringLiteral("ButtonDelete"), QStringLiteral("删除单据"),
                             style()->standardIcon(QStyle::SP_TrashIcon));
    bottom->addWidget(m_newProduct);
    bottom->addStretch(1);
    bottom->addWidget(m_save);
    bottom->addWidget(m_cancel);
    bottom->addWidget(m_delete);
    bottom->addStretch(1);
    return bottom;
}

void TFormBuySell::connectActions()
{
    connect(m_save, &QToolButton::clicked, this, &TFormBuySell::saveBill);
    connect(m_cancel, &QToolButton::clicked, this, &TFormBuySell::reject);
    connect(m_delete, &QToolButton::clicked, this, &TFormBuySell::deleteBill);
    connect(m_print, &QToolButton::clicked, this, &TFormBuySell::printBill);
    connect(m_labels, &QToolButton::clicked, this, [this] { printBillLabels(m_ctx, billIndex, this); });
    connect(m_unlock, &QToolButton::clicked, this, &TFormBuySell::unlock);
    connect(m_history, &QToolButton::clicked, this,
            [this] { TFormHistory::open(m_ctx, this, history::kKindBill, billIndex, m_serial->text()); });
    connect(m_newProduct, &QToolButton::clicked, this, &TFormBuySell::newProduct);
    connect(m_lineAdd, &QPushButton::clicked, this, &TFormBuySell::addLine);
    connect(m_lineEdit, &QPushButton::clicked, this, &TFormBuySell::changeLine);
    connect(m_lineDelete, &QPushButton::clicked, this, &TFormBuySell::deleteLine);
    connect(m_lineClear, &QPushButton::clicked, this, &TFormBuySell::clearLine);
    connect(m_batch, &QPushButton::clicked, this, &TFormBuySell::batchEntry);
    connect(m_depositButton, &QPushButton::clicked, this, &TFormBuySell::manageDeposits);
    connect(m_productButton, &QPushButton::clicked, this, &TFormBuySell::chooseProduct);
    // Typing a product number looks it up at once. Code that fills inputs clears m_guard first, so
    // the fill triggers no lookup and does not overwrite the amount.
    connect(m_line[0], &QLineEdit::textChanged, this, [this] {
        if (m_guard)
            lookUp();
    });
    connect(m_line[4], &QLineEdit::textChanged, this, [this] {
        if (m_guard)
            recompute();
    });
    connect(m_line[5], &QLineEdit::textChanged, this, [this] {
        if (m_guard)
            recompute();
    });
    // Moving through the grid copies that row into the inputs, ready for 修改 or 删除.
    connect(m_grid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &cur) {
                if (cur.isValid())
                    copyRowToInputs(cur.row());
            });
    // The write-off reason and the remark input mirror each other.
    connect(m_reason, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        // The remark is copied only while the reason box is in use, so the combo's first fill on
        // an ordinary bill cannot overwrite a typed remark.
        if (m_reason->isVisible() || isAdjustment(kind))
            m_line[7]->setText(text);
    });
    connect(m_line[7], &QLineEdit::textChanged, this, [this](const QString &text) {
        // The inequality check keeps the two mirror handlers from feeding each other. A remark not
        // in the list leaves the combo as it is.
        if (isAdjustment(kind) && m_reason->currentText() != text) {
            const int i = m_reason->findText(text);
            if (i >= 0)
                m_reason->setCurrentIndex(i);
        }
    });
}

// Runs after every part is built, so findChildren reaches every push button of the window.
void TFormBuySell::bindKeys()
{
    // Enter in an input must never press a button of this window. In the line's
    // inputs it walks to the next one and, at the last, adds the line.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    for (int i = 0; i < 8; ++i)
        connect(m_line[i], &QLineEdit::returnPressed, this, [this, i] { lineEnter(i); });
    // The common actions from the keyboard; the buttons say which key.
    bindKey(this, m_save, keySave());
    bindKey(this, m_print, keyPrint());
}

// Focus jumps to the next enabled, writable input after the one where Enter was pressed. From
// quantity (4) it goes to price (5); from price it skips the disabled amount (6) and goes to
// remark (7).
void TFormBuySell::lineEnter(int input)
{
    for (int next = input + 1; next < 8; ++next)
        if (m_line[next]->isEnabled() && !m_line[next]->isReadOnly()) {
            m_line[next]->setFocus();
            m_line[next]->selectAll();
            return;
        }
    // At the last input, Enter adds the line only when the add button is shown and usable, so a
    // bill without edit rights ignores it.
    if (!m_lineAdd->isVisible() || !m_lineAdd->isEnabled())
        return;
    const int before = lineCount();
    addLine();
    // Growth of the grid is the sign that the add succeeded. A rejected line keeps the inputs for
    // correction.
    if (lineCount() > before) {
        // Ready for the next line: typing replaces the last product number.
        m_line[0]->setFocus();
        m_line[0]->selectAll();
    }
}

// Returns false only when a stored bill cannot be read. Failures reading the salesman or partner
// lists are reported and loading goes on.
bool TFormBuySell::load()
{
    GoodsBillService s(m_ctx.db, QDate::currentDate());
    const bool isNew = isNewMode();
    // The flags are reset first, so an editor that is loaded again reports only what this opening
    // changes.
    changed = false;
    discarded = false;
    productsChanged = false;
    m_proposed.clear();
    m_status->clearMessage();
    // The banner is drawn from the caller's kind now, and drawn again once an edited bill's stored
    // kind is read.
    setBanner();

    Outcome read;
    m_salesman->clear();
    m_salesman->addItems(s.salesmen(read));
    if (!read)
        m_ctx.prompt.error(read.message);
    static_cast<QStringListModel *>(m_partner->model())
        ->setStringList(s.partners(m_ctx.session.partnerType, m_ctx.session.customerFilter, read));
    // As a filled box does: the first partner stands in the box.
    m_partner->setCurrentIndex(m_partner->count() > 0 ? 0 : -1);
    if (!read)
        m_ctx.prompt.error(read.message);
    m_partner->setEnabled(!partnerLocked);
    // Only the supervisor may pick the salesman; on new bills every other user is filled in as
    // their own salesman.
    m_salesman->setEnabled(m_ctx.session.currentUser == kUserSupervisor);
    showKindInputs();
    // The inputs are cleared with m_guard off, so clearing runs no lookup or recompute.
    m_guard = false;
    for (QLineEdit *e : m_line)
        e->clear();
    m_guard = true;

    if (!isNew) {
        const auto b = s.load(billIndex, read);
        if (!b) {
            // A successful read with no bill means it has gone since it was listed; a failed read
            // shows its own message.
            m_ctx.prompt.warn(read.ok ? kMsgEditGone : read.message);
            return false;
        }
        // The stored kind wins over what the caller set, and the parts that depend on the kind are
        // redone for it.
        kind = b->kind;
        m_stamp = b->stamp;
        setBanner();
        showKindInputs();
        // The partner key is found from the stored name; lookUp() uses it to price products for
        // this bill.
        partnerIndex = s.partnerIndexByName(b->partner, read);
        m_date->setDate(b->date.isValid() ? b->date : m_ctx.session.workingDate);
        // The money is shown as a magnitude, so a stored -50 shows the same as 50.
        setDeposit(qAbs(b->money));
        m_partner->setEditText(b->partner);
        const int st = m_state->findText(b->state);
        if (st >= 0)
            m_state->setCurrentIndex(st);
        m_salesman->setEditText(b->salesman);
        m_remark->setText(b->remark);
        m_serial->setText(b->serial);
        reloadLines();
        // Rights are applied after the lines are loaded, and they decide which buttons an existing
        // bill shows.
        applyRights();
    } else {
        m_stamp.clear();
        m_date->setDate(m_ctx.session.workingDate);
        m_deposit->setText(QStringLiteral("0"));
        m_salesman->setEditText(m_ctx.session.currentUser == kUserSupervisor ? QString()
                                                                             : m_ctx.session.currentUser);
        m_remark->clear();
        // The proposed serial is kept in m_proposed and goes out with every header, next to
        // whatever serial the user types.
        m_proposed = s.proposeSerial(kind, m_date->date(), read);
        m_serial->setText(m_proposed);
        if (!read)
            m_ctx.prompt.error(read.message);
        applyNewModeButtons();
        reloadLines();
        // A partner given by the caller is selected from the list when it is present there, and
        // otherwise typed in by name.
        if (partnerIndex != 0) {
            const QString name = s.partnerName(partnerIndex, read);
            if (!read)
                m_ctx.prompt.error(read.message);
            const int i = m_partner->findText(name);
            if (i >= 0)
                m_partner->setCurrentIndex(i);
            else if (!name.isEmpty())
                m_partner->setEditText(name);
        }
        // New adjustments start settled; other kinds start with the first state.
        m_state->setCurrentIndex(isAdjustment(kind) ? m_state->findText(kStateSettled) : 0);
    }
    // Batch entry prices lines for a partner: adjustments are entered line by line.
    if (isAdjustment(kind))
        for (QWidget *w : std::initializer_list<QWidget *>{m_batch, m_decor})
            w->setVisible(false);
    m_serial->setFocus();
    return true;
}

void TFormBuySell::setBanner()
{
    const QString doing = isNewMode() ? QStringLiteral("新增单据") : QStringLiteral("查看 / 修改单据");
    const QPixmap p =
        billBanner(m_ctx.session.programFolder, bannerFile(mode, kind), kind, doing, QSize(560, 64));
    // The label takes the returned picture's size, so a Res/ picture of another size is shown
    // whole.
    m_banner->setFixedSize(p.size());
    m_banner->setPixmap(p);
    // The change journal names this window by its kind of bill.
    setProperty("journalOrigin", kind);
}

// A new bill has nothing stored to print, label, unlock or show history for, while every editing
// control is open.
void TFormBuySell::applyNewModeButtons()
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_save, m_cancel, m_lineAdd, m_lineEdit, m_lineDelete,
                                                       m_lineClear, m_batch, m_decor})
        w->setVisible(true);
    m_depositButton->setEnabled(true);
    m_delete->setVisible(false);
    m_print->setVisible(false);
    m_labels->setVisible(false);
    m_unlock->setVisible(false);
    m_history->setVisible(false);
}

void TFormBuySell::applyRights()
{
    const Rights &r = m_ctx.session.rights;
    m_print->setVisible(true);
    m_labels->setVisible(kind == kKindBuy);
    m_history->setVisible(history::mayRead(m_ctx.session));
    m_cancel->setVisible(true);
    m_save->setVisible(r.edit);
    m_delete->setVisible(r.remove);
    // Unlock shows unless the user has both the edit and the remove right.
    m_unlock->setVisible(!(r.edit && r.remove));
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_lineAdd, m_lineEdit, m_lineDelete, m_lineClear, m_batch, m_decor})
        w->setVisible(r.edit);
    m_depositButton->setEnabled(r.edit);
}

// After the edit password, shows save, delete and the line buttons regardless of rights; print,
// labels, history and unlock keep their state.
void TFormBuySell::showUnlocked()
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_save, m_delete, m_lineAdd, m_lineEdit, m_lineDelete,
                                                       m_lineClear, m_batch, m_decor})
        w->setVisible(true);
    m_depositButton->setEnabled(true);
}

// A snapshot of the header inputs, sent with every save, line add and deposit change; the deposit
// goes as its shown text.
BillHeader TFormBuySell::header() const
{
    BillHeader h;
    h.kind = kind;
    h.serial = m_serial->text();
    h.date = m_date->date();
    h.partner = m_partner->currentText();
    h.salesman = m_salesman->currentText();
    h.state = m_state->currentText();
    h.remark = m_remark->text();
    h.deposit = m_deposit->text();
    h.proposed = m_proposed;
    return h;
}

LineInput TFormBuySell::lineInput() const
{
    LineInput l = readLineInputs(m_line);
    // A write-off line's remark is its reason.
    if (isAdjustment(kind))
        l.remark = m_reason->currentText();
    return l;
}

// Rebuilds the grid from the stored lines and keeps each line's key in column 0's UserRole for
// selectedLine(). It writes count, quantity and value totals into the footer. On a failed read the
// grid stays as it was.
void TFormBuySell::reloadLines()
{
    GoodsBillService s(m_ctx.db);
    Outcome read;
    const RowSet r = s.lines(billIndex, read);
    if (!read) {
        m_ctx.prompt.error(read.message);
        return;
    }
    resetGridModel(m_model, kLineInputCaptions);
    Money quantity, amount;
    for (int row = 0; row < r.size(); ++row) {
        QList<QStandardItem *> items;
        for (int c = 0; c < 8; ++c) {
            const QVariant v = r.value(row, QString::fromLatin1(kGridColumns[c]));
            const bool number = c >= 4 && c <= 6;
            auto *item = new QStandardItem(number ? amountText(v.toDouble()) : v.toString());
            if (number)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        items[0]->setData(r.value(row, QStringLiteral("StoreIndex")), Qt::UserRole);
        // The quantity total adds the stored quantities with their stored signs.
        quantity += Money::fromDouble(r.value(row, QStringLiteral("StoreNumber2")).toDouble());
        // An adjustment's total is its signed value (a loss negative), as the bill keeps it.
        const double sign = isAdjustment(kind)
                                ? lineValueSign(kind, r.value(row, QStringLiteral("StoreNumber2")).toDouble())
                                : 1;
        amount += Money::fromDouble(sign * r.value(row, QStringLiteral("StoreSum")).toDouble());
        m_model->appendRow(items);
    }
    const int widths[8] = {90, 160, 170, 50, 70, 80, 90, 120};
    for (int c = 0; c < 8; ++c)
        m_grid->view()->setColumnWidth(c, widths[c]);
    m_grid->clearFooter();
    // An empty bill leaves the footer blank and the inputs untouched.
    if (r.size() > 0) {
        m_grid->setFooter(0, QStringLiteral("%1条").arg(r.size()), Qt::blue);
        m_grid->setFooter(4, amountText(quantity), Qt::blue);
        m_grid->setFooter(6, amountText(amount), Qt::blue);
        // Selects the first row and copies it into the inputs directly as well. Selecting a row
        // that was already current raises no currentRowChanged.
        m_grid->view()->selectRow(0);
        copyRowToInputs(0);
    }
}

int TFormBuySell::lineCount() const
{
    return m_model->rowCount();
}

// Created on first use as a child of this dialog, then reused for later opens.
TFormProduct5 &TFormBuySell::lineEditor()
{
    if (!m_lineEditor)
        m_lineEditor = new TFormProduct5(*this, this);
    return *m_lineEditor;
}

void TFormBuySell::copyRowToInputs(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // m_guard is off while filling: a lookup of the row's product number would replace its stored
    // name, type, unit and price with the product's current ones.
    m_guard = false;
    for (int c = 0; c < 8; ++c) {
        m_line[c]->setText(m_model->item(row, c)->text());
        m_line[c]->setCursorPosition(0);
    }
    m_guard = true;
}

// Returns the line's stored key from column 0's UserRole, or 0 without a current row; *serial
// receives the shown product number.
qint64 TFormBuySell::selectedLine(QString *serial) const
{
    const QModelIndex cur = m_grid->view()->currentIndex();
    if (!cur.isValid() || m_model->rowCount() == 0)
        return 0;
    const QStandardItem *item = m_model->item(cur.row(), 0);
    if (serial)
        *serial = item->text();
    return item->data(Qt::UserRole).toLongLong();
}

// An empty or unknown number leaves the other inputs as typed, and the amount is recomputed either
// way.
void TFormBuySell::lookUp()
{
    const QString serial = m_line[0]->text();
    if (!serial.isEmpty()) {
        GoodsBillService s(m_ctx.db);
        // Stock adjustments are valued at the purchase price.
        Outcome read;
        const auto m =
            s.lookupProduct(serial, partnerIndex, isAdjustment(kind) ? 0 : m_ctx.session.partnerType, read);
        if (!read)
            m_ctx.prompt.error(read.message);
        if (m) {
            m_guard = false;
            showProductMatch(m_line, *m);
            m_guard = true;
        }
    }
    recompute();
}

void TFormBuySell::recompute()
{
    if (!isAdjustment(kind)) {
        showLineAmount(m_line);
        return;
    }
    // A write-off or find: the value of the quantity moved, whatever its sign.
    QString quantity = normalizedNumberText(m_line[4]->text());
    // A quantity of -3 at price 2.5 gives the same amount as 3 at 2.5; the sign stays only in the
    // quantity input.
    if (quantity.startsWith(QLatin1Char('-')))
        quantity.remove(0, 1);
    m_line[6]->setText(GoodsBillService::lineAmount(quantity, m_line[5]->text()));
}

// Can run twice in one load, before and after a stored kind is read. The reasons are read from the
// parameters only while the list is still empty.
void TFormBuySell::showKindInputs()
{
    // Stock adjustments have no partner, no deposit and nothing to settle.
    const bool adjustment = isAdjustment(kind);
    for (QWidget *w : std::initializer_list<QWidget *>{m_partnerCaption, m_partner, m_depositCaption,
                                                       m_deposit, m_depositButton})
        w->setVisible(!adjustment);
    m_state->setEnabled(!adjustment);
    if (adjustment)
        m_state->setCurrentIndex(m_state->findText(kStateSettled));
    m_line[7]->setVisible(!adjustment);
    m_reason->setVisible(adjustment);
    if (adjustment && m_reason->count() == 0) {
        Outcome o;
        m_reason->addItems(parameters::list(m_ctx.db, parameters::WriteOffReason, o));
        if (!o)
            m_ctx.prompt.failure(o);
    }
    // The remark mirrors the chosen reason, so grid rows and read-back inputs carry the same text.
    if (adjustment)
        m_line[7]->setText(m_reason->currentText());
}

// Moves focus to the child named by an outcome and selects a line edit's text for retyping; a name
// that matches no child does nothing.
void TFormBuySell::focusInput(const QString &objectName)
{
    if (objectName.isEmpty())
        return;
    if (auto *w = findChild<QWidget *>(objectName)) {
        w->setFocus();
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
    }
}

void TFormBuySell::showOutcome(const Outcome &o)
{
    if (o.ok)
        return;
    m_ctx.prompt.warn(o.message);
    focusInput(o.focus);
}

void TFormBuySell::setDeposit(double value)
{
    m_deposit->setText(amountText(value));
}

// For a new bill, a failure may come with a fresh serial from the service, which replaces the
// shown one before the message. On success, the renumbering note goes to the main window and the
// print mode may open the preview. The goods bill page is shown before the dialog closes.
void TFormBuySell::saveBill()
{
    GoodsBillService s(m_ctx.db);
    s.setSeen(m_stamp);
    const BillHeader h = header();
    if (isNewMode()) {
        const Outcome o = s.saveNew(billIndex, h);
        if (!o) {
            if (!s.reproposed().isEmpty())
                m_serial->setText(s.reproposed());
            showOutcome(o);
            return;
        }
        // takeNumber() runs before the note is read, because it puts the renumbering message on
        // the status bar that statusNote() returns.
        takeNumber(s);
        // The window closes now: the main window keeps the note.
        if (!s.renumbered().isEmpty() && m_ctx.showStatusNote)
            m_ctx.showStatusNote(statusNote());
        changed = true;
        m_ctx.prompt.info(o.message);
        // Only the automatic print mode previews here; the dialog closes once the preview returns.
        if (m_ctx.settings().value(keys::kPrintMode) == keys::kPrintModeAuto) {
            // Printing after a save goes through the preview, where the user prints or closes.
            previewPrint(m_ctx, report::printGoodsBill, billIndex, this);
        }
        // The new bill shows among the goods bill cards.
        if (m_ctx.showMainPage)
            m_ctx.showMainPage(PageGoodsBills);
        accept();
        return;
    }
    const Outcome o = s.saveEdited(billIndex, h);
    if (!o) {
        showOutcome(o);
        return;
    }
    changed = true;
    m_ctx.prompt.info(o.message);
    accept();
}

// runDelete gets the existence check, the gone message, the question, the title and the delete
// itself. changed and closing follow only when it returns true.
void TFormBuySell::deleteBill()
{
    GoodsBillService s(m_ctx.db);
    if (!runDelete(m_ctx, {false, [&](Outcome &o) { return s.exists(billIndex, o); }, kMsgDeleteGone,
                           kQuestionDelete, kTitleDelete, [&] { return s.deleteBill(billIndex); }}))
        return;
    changed = true;
    accept();
}

// On failure the inputs stay for correction. On success the grid reloads, which also copies its
// first row into the inputs.
void TFormBuySell::addLine()
{
    GoodsBillService s(m_ctx.db);
    s.setSeen(m_stamp);
    const Outcome o = s.addLine(billIndex, header(), lineInput());
    if (!o) {
        showOutcome(o);
        return;
    }
    takeNumber(s);
    m_stamp = s.stamp();
    changed = true;
    reloadLines();
}

// Adds the lines one at a time, each with its own service and the stamp left by the previous add.
// The first failure stops the loop, reloads what was added so far and returns false.
bool TFormBuySell::addLines(const QList<LineInput> &lines)
{
    for (const LineInput &line : lines) {
        GoodsBillService s(m_ctx.db);
        s.setSeen(m_stamp);
        const Outcome o = s.addLine(billIndex, header(), line);
        if (!o) {
            showOutcome(o);
            reloadLines();
            return false;
        }
        takeNumber(s);
        m_stamp = s.stamp();
        changed = true;
    }
    reloadLines();
    return true;
}

// Needs a current line with a product number. A line that has gone meanwhile (gone set) still
// reloads the grid but does not mark the bill changed.
void TFormBuySell::changeLine()
{
    QString serial;
    const qint64 store = selectedLine(&serial);
    if (store == 0 || serial.isEmpty())
        return;
    GoodsBillService s(m_ctx.db);
    s.setSeen(m_stamp);
    bool gone = false;
    const Outcome o = s.changeLine(billIndex, kind, store, lineInput(), &gone);
    if (!o) {
        showOutcome(o);
        return;
    }
    m_stamp = s.stamp();
    if (!gone)
        changed = true;
    reloadLines();
}

void TFormBuySell::deleteLine()
{
    QString serial;
    const qint64 store = selectedLine(&serial);
    if (store == 0 || serial.isEmpty())
        return;
    GoodsBillService s(m_ctx.db);
    Outcome read;
    // A line already gone from the store only refreshes the grid, without asking.
    if (s.line(store, read).isEmpty()) {
        reloadLines();
        return;
    }
    if (!m_ctx.prompt.question(kQuestionDelete, kTitleDelete))
        return;
    bool gone = false;
    s.setSeen(m_stamp);
    const Outcome o = s.deleteLine(billIndex, kind, store, &gone);
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    m_stamp = s.stamp();
    if (!gone)
        changed = true;
    reloadLines();
}

// Clears without lookups; on an adjustment the remark gets the current reason back.
void TFormBuySell::clearLine()
{
    m_guard = false;
    for (QLineEdit *e : m_line)
        e->clear();
    if (isAdjustment(kind))
        m_line[7]->setText(m_reason->currentText());
    m_guard = true;
}

// The grid reloads however batch entry closed, since lines may have been added before it did.
void TFormBuySell::batchEntry()
{
    TFormProduct4 batch(*this, this);
    batch.load();
    batch.exec();
    reloadLines();
}

// Deposits need the bill stored, so ensureRow() stores it first. A billIndex of 1 beforehand marks
// the bill as new to the store, so it then counts as changed.
void TFormBuySell::manageDeposits()
{
    GoodsBillService s(m_ctx.db);
    const bool wasNew = billIndex == 1;
    const Outcome o = s.ensureRow(billIndex, header());
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    if (wasNew)
        changed = true;
    takeNumber(s);
    money::TFormMoneyList list(m_ctx, billIndex, kind, m_partner->currentText(), m_serial->text(), this);
    list.load();
    list.exec();
    if (list.changed)
        changed = true;
    Outcome read;
    // Reads the deposit back after the list window closes. If the service asks to settle and the
    // user agrees, the bill is settled and the state combo follows.
    const auto d = s.afterDepositChange(billIndex, read);
    if (!d) {
        if (!read)
            m_ctx.prompt.error(read.message);
        return;
    }
    m_stamp = s.stamp();
    setDeposit(d->deposit);
    if (d->askSettle && m_ctx.prompt.question(kQuestionSettle, kTitleSettle)) {
        const Outcome st = s.settle(billIndex);
        if (!st) {
            m_ctx.prompt.error(st.message);
            return;
        }
        m_stamp = s.stamp();
        changed = true;
        m_state->setCurrentIndex(m_state->findText(kStateSettled));
    }
}

// When the service stored the bill under another number, the status bar names the old and the new.
// The new number becomes both the shown and the proposed serial, so later headers carry it.
void TFormBuySell::takeNumber(const GoodsBillService &s)
{
    const QString number = s.renumbered();
    if (number.isEmpty())
        return;
    m_status->showMessage(billnumbers::kMsgRenumbered.arg(m_serial->text(), number));
    m_serial->setText(number);
    m_proposed = number;
}

QString TFormBuySell::statusNote() const
{
    return m_status->currentMessage();
}

// Setting the number runs lookUp() through textChanged, filling name and price; focus then moves
// to the quantity.
void TFormBuySell::chooseProduct()
{
    TFormProduct2 chooser(m_ctx, this);
    chooser.load();
    if (chooser.exec() != QDialog::Accepted)
        return;
    m_line[0]->setText(chooser.result);
    m_line[4]->setFocus();
    m_line[4]->selectAll();
}

void TFormBuySell::newProduct()
{
    if (products::newProduct(m_ctx, this))
        productsChanged = true;
}

void TFormBuySell::printBill()
{
    previewPrint(m_ctx, report::printGoodsBill, billIndex, this);
}

void TFormBuySell::unlock()
{
    if (!askEditPassword(m_ctx))
        return;
    changed = true;
    showUnlocked();
}

// A new bill whose billIndex is no longer 1 is discarded from the store. billIndex returns to 1
// only when discarding works, and the dialog closes either way.
void TFormBuySell::reject()
{
    if (isNewMode() && billIndex != 1) {
        GoodsBillService s(m_ctx.db);
        const Outcome o = s.discard(billIndex);
        if (!o)
            m_ctx.prompt.failure(o);
        else {
            discarded = true;
            billIndex = 1;
        }
    }
    QDialog::reject();
}

} // namespace th::goods
