/*
 * Builds and runs one card page: a grid of up to forty card tiles, the paging and new-record
 * buttons, and a tool column whose contents depend on the page kind. The constructor calls
 * buildControls once to create everything. setGrid and every resize then call placeControls to lay
 * it out. reload passes the combo-box choices to cards::loadPage and either fills the cards or
 * shows the empty picture. The page index is kept per kind in the shared context, not in the page.
 * Combo changes are saved to the settings and trigger a reload, except while m_loading is set
 * during changes made in code. Card clicks and tool buttons open module windows and only emit
 * dataChanged when those windows report a change, so the receiver does the refreshing.
 */
#include "ui/cards/cardpage.h"

#include "core/common/settings.h"
#include "core/products/productsearch.h"
#include "ui/cards/cardwidget.h"
#include "ui/goods/goodsactions.h"
#include "ui/money/accountactions.h"
#include "ui/money/moneybillactions.h"
#include "ui/partners/partneractions.h"
#include "ui/products/productactions.h"
#include "ui/shared/partnersortitem.h"
#include "ui/statements/statementactions.h"
#include "ui/statements/tformageing.h"
#include "ui/stockcount/stockactions.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

namespace th {

namespace {

// Creates a combo box owned by parent, with an object name and the given items already added.
QComboBox *box(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *b = new QComboBox(parent);
    b->setObjectName(name);
    b->addItems(items);
    return b;
}

// Every button made here shares the 28-pixel minimum height that placeControls also uses for the
// bottom row.
QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumHeight(28);
    return b;
}

// The empty-page pictures under Res, one per page.
QString emptyPicture(CardPage::Kind kind)
{
    // Indexed by the Kind order, so Customers uses Empty1 and MoneyBills uses Empty6. kind must be
    // one of the six enum values.
    static const char *names[] = {"Res/Empty1.bmp", "Res/Empty2.bmp", "Res/Empty3.bmp",
                                  "Res/Empty4.bmp", "Res/Empty5.bmp", "Res/Empty6.bmp"};
    // The path is relative. reload puts the session's program folder in front of it.
    return QString::fromLatin1(names[int(kind)]);
}

} // namespace

CardPage::CardPage(Kind kind, AppContext &ctx, QWidget *parent) : QWidget(parent), m_kind(kind), m_ctx(ctx)
{
    // The kind number goes into the name, for example CardPage3 for the stock page.
    setObjectName(QStringLiteral("CardPage%1").arg(int(kind)));
    setMouseTracking(true);
    // All forty cards are created whatever the grid size. placeControls hides the ones past the
    // page size. The constructor flag is false only on the accounts page.
    for (int i = 0; i < kCardCount; ++i) {
        m_cards[i] = new CardWidget(kind != Accounts, this);
        m_cards[i]->setObjectName(QStringLiteral("Card%1").arg(i));
        connect(m_cards[i], &CardWidget::clicked, this, &CardPage::openCard);
        connect(m_cards[i], &CardWidget::hovered, this, &CardPage::hoverCard);
    }
    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("EmptyPicture"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->hide();
    m_paging = new QLabel(this);
    m_paging->setObjectName(QStringLiteral("LabelPaging"));
    m_paging->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // buildControls must run before setGrid, because placeControls positions the buttons and the
    // tool column it creates.
    buildControls();
    setGrid(3, 5);
}

void CardPage::buildControls()
{
    // Indexed by the Kind order, the same as the empty pictures.
    static const char *newCaptions[] = {"新增客户", "新增供应商",   "新增帐户",
                                        "新增商品", "新增货品单据", "新增财务单据"};
    m_previous = button(this, QStringLiteral("ButtonPrevious"), QStringLiteral("上一页"));
    m_new = button(this, QStringLiteral("ButtonNew"), QString::fromUtf8(newCaptions[int(m_kind)]));
    m_next = button(this, QStringLiteral("ButtonNext"), QStringLiteral("下一页"));
    // The paging buttons stay disabled until reload enables them from the loaded page's result.
    m_previous->setEnabled(false);
    m_next->setEnabled(false);
    // On the first page this asks for index -1. setPageIndex clamps that to 0 and reloads.
    connect(m_previous, &QPushButton::clicked, this, [this] { setPageIndex(pageIndex() - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { setPageIndex(pageIndex() + 1); });
    connect(m_new, &QPushButton::clicked, this, &CardPage::newRecord);

    m_column = new QWidget(this);
    m_column->setObjectName(QStringLiteral("ToolColumn"));
    auto *col = new QVBoxLayout(m_column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);

    // Every report button is also added to m_reportButtons, so applyRights can show or hide them
    // all under the reports right.
    auto addReport = [&](const QString &name, const QString &text) {
        QPushButton *b = button(m_column, name, text);
        col->addWidget(b);
        m_reportButtons << b;
        return b;
    };

    switch (m_kind) {
    case Customers:
    case Suppliers: {
        const bool c = m_kind == Customers;
        QPushButton *search = button(m_column, QStringLiteral("ButtonSearch"),
                                     c ? QStringLiteral("客户搜索") : QStringLiteral("供应商搜索"));
        col->addWidget(search);
        connect(search, &QPushButton::clicked, this, &CardPage::partnerSearch);
        connect(addReport(QStringLiteral("ButtonSummary"), QStringLiteral("统计报表")), &QPushButton::clicked,
                this, [this] { partnerReport(false); });
        connect(addReport(QStringLiteral("ButtonList"),
                          c ? QStringLiteral("客户列表") : QStringLiteral("供应商列表")),
                &QPushButton::clicked, this, [this] { partnerReport(true); });
        connect(addReport(QStringLiteral("ButtonAgeing"), QStringLiteral("帐龄分析")), &QPushButton::clicked,
                this, [this] { showAgeing(m_ctx, this, m_kind == Customers ? 1 : 0); });
        break;
    }
    case Accounts: {
        QPushButton *search = button(m_column, QStringLiteral("ButtonSearch"), QStringLiteral("帐户搜索"));
        col->addWidget(search);
        connect(search, &QPushButton::clicked, this, &CardPage::accountSearch);
        connect(addReport(QStringLiteral("ButtonMonthEnd"), QStringLiteral("财务月结")),
                &QPushButton::clicked, this, [this] { money::runMonthReport(m_ctx, this); });
        break;
    }
    case Stock: {
        QPushButton *search = button(m_column, QStringLiteral("ButtonSearch"), QStringLiteral("货品搜索"));
        col->addWidget(search);
        connect(search, &QPushButton::clicked, this, &CardPage::productSearch);
        break;
    }
    case GoodsBills:
    case MoneyBills: {
        auto *filter = new QGroupBox(QStringLiteral("单据筛选"), m_column);
        auto *fl = new QVBoxLayout(filter);
        // Both bill pages get a date box. The state box holds bill states on the goods-bill page
        // and money natures on the money-bill page.
        m_date = box(filter, QStringLiteral("BoxDate"), cards::dateFilterItems());
        m_state = box(filter, QStringLiteral("BoxState"),
                      m_kind == GoodsBills ? cards::billStateItems() : cards::moneyNatureItems());
        fl->addWidget(m_date);
        fl->addWidget(m_state);
        col->addWidget(filter);
        break;
    }
    }
    // The accounts page gets no sort boxes. Its m_sortField and m_sortDirection stay null, so
    // reload and the reports fall back to index 0.
    if (m_kind != Accounts) {
        auto *sort = new QGroupBox(QStringLiteral("排序方式"), m_column);
        auto *sl = new QVBoxLayout(sort);
        m_sortField = box(sort, QStringLiteral("BoxSortField"), cards::sortFieldItems(pageKind()));
        m_sortDirection = box(sort, QStringLiteral("BoxSortDirection"), cards::sortDirectionItems());
        sl->addWidget(m_sortField);
        sl->addWidget(m_sortDirection);
        col->addWidget(sort);
    }
    if (m_kind == Stock) {
        connect(addReport(QStringLiteral("ButtonInOut"), QStringLiteral("进出汇总")), &QPushButton::clicked,
                this, [this] { stockReport(false); });
        connect(addReport(QStringLiteral("ButtonProfit"), QStringLiteral("销售利润")), &QPushButton::clicked,
                this, [this] { stockReport(true); });
        addStockCountButtons(col);
    }
    col->addStretch(1);
    // Null entries belong to pages without that box and are skipped. The boxes are connected only
    // after their items are added, so the selection changes made while filling them never reach
    // boxChanged or the settings.
    for (QComboBox *b : {m_sortField, m_sortDirection, m_date, m_state})
        if (b)
            connect(b, &QComboBox::currentIndexChanged, this, &CardPage::boxChanged);
}

void CardPage::setGrid(int columns, int rows)
{
    // Clamped so the largest grid is 5x8 = 40 = kCardCount. pageSize can therefore never exceed
    // the number of cards.
    m_columns = qBound(1, columns, 5);
    m_rows = qBound(1, rows, 8);
    placeControls();
}

void CardPage::placeControls()
{
    // These are the three-column sizes. Four columns depend on the screen-pixel setting and on
    // whether the window is maximized.
    int width = 210;
    int step = 217;
    if (m_columns == 4) {
        const bool wide =
            m_ctx.settings().value(keys::kScreenPixel) == keys::kScreen1440 && !m_ctx.ui.maximized;
        width = wide ? 214 : 212;
        step = 223;
    } else if (m_columns >= 5) {
        width = 236;
        step = 243;
    }
    // The grid's own width sets the page's minimum; room beyond it (a folded
    // left panel, a wider window) widens the cards, up to a limit.
    const int minimumGrid = 8 + (m_columns - 1) * step + width;
    // Width beyond the grid and the 150-pixel tool column is shared among the columns and capped
    // at 140 per card. Example: a 952-pixel page with three columns gives (952-652-150)/3 = 50, so
    // cards are 260 wide with a 267 step. A narrower page gives a negative value, which clamps to
    // 0.
    const int grow = qBound(0, (this->width() - minimumGrid - 150) / m_columns, 140);
    width += grow;
    step += grow;
    const int size = pageSize();
    for (int i = 0; i < kCardCount; ++i) {
        CardWidget *c = m_cards[i];
        c->setCardWidth(width);
        // Cards fill row by row at a fixed 86-pixel row height. With three columns, card 4 goes to
        // column 1 of row 1.
        c->move(8 + (i % m_columns) * step, 8 + (i / m_columns) * 86);
        // Cards past the page size are only hidden here. Cards inside it are shown by reload, not
        // here.
        if (i >= size)
            c->hide();
    }
    // Recomputed with the grown width and step, unlike minimumGrid.
    const int gridWidth = 8 + (m_columns - 1) * step + width;
    const int gridHeight = 8 + m_rows * 86;
    m_empty->setGeometry(8, 8, gridWidth - 8, gridHeight - 16);
    const int y = gridHeight + 2;
    m_paging->setGeometry(8, y, 260, 28);
    // The three bottom buttons are right-aligned 110 pixels apart. They never start left of x =
    // 270, so they cannot cover the paging label, which ends at 268.
    const int bx = gridWidth - 3 * 110;
    m_previous->setGeometry(qMax(270, bx), y, 100, 28);
    m_new->setGeometry(qMax(270, bx) + 110, y, 100, 28);
    m_next->setGeometry(qMax(270, bx) + 220, y, 100, 28);
    m_column->setGeometry(gridWidth + 12, 8, 130, gridHeight);
    // The minimum size uses the grid without growth, so a shrinking window can bring grow back to
    // 0.
    setMinimumSize(minimumGrid + 150, gridHeight + 40);
}

void CardPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

int CardPage::pageIndex() const
{
    // The index is read from the shared context, which is why partnerSearch can reset both partner
    // pages directly.
    return m_ctx.ui.cardPage[int(m_kind)];
}

void CardPage::setPageIndex(int index)
{
    // Only the lower bound is enforced. Going forward is limited by the next button, which
    // loadPage's result enables.
    m_ctx.ui.cardPage[int(m_kind)] = qMax(0, index);
    reload();
}

void CardPage::resetPage()
{
    // resetPage does not reload. Callers reload, or emit dataChanged, afterwards.
    m_ctx.ui.cardPage[int(m_kind)] = 0;
}

QString CardPage::pagingText() const
{
    return m_paging->text();
}

void CardPage::loadPreferences()
{
    const cards::PageKeys k = cards::keysFor(pageKind());
    const Settings s = m_ctx.settings();
    // While m_loading is set, boxChanged ignores the index changes made below, so nothing is
    // written back and nothing reloads.
    m_loading = true;
    auto read = [&](QComboBox *b, const QString &key) {
        if (!b || key.isEmpty())
            return;
        // A missing key reads as "0". A stored index outside the box falls back to 0, for example
        // "7" on a box with three items.
        const int i = s.read(keys::kMain, key, QStringLiteral("0")).toInt();
        b->setCurrentIndex(i >= 0 && i < b->count() ? i : 0);
    };
    read(m_sortField, k.sortField);
    read(m_sortDirection, k.sortDirection);
    read(m_date, k.dateFilter);
    // The money-bill nature box is set by the module, never read back.
    if (m_kind == GoodsBills)
        read(m_state, k.stateFilter);
    m_loading = false;
}

void CardPage::boxChanged()
{
    if (m_loading)
        return;
    const cards::PageKeys k = cards::keysFor(pageKind());
    const Settings s = m_ctx.settings();
    auto write = [&](QComboBox *b, const QString &key) {
        // Only the box that sent the signal is saved. The other boxes' keys are left as they are.
        if (b && !key.isEmpty() && b == sender())
            s.setValue(key, QString::number(b->currentIndex()));
    };
    write(m_sortField, k.sortField);
    write(m_sortDirection, k.sortDirection);
    write(m_date, k.dateFilter);
    write(m_state, k.stateFilter);
    // Reloads at the current page index. Changing the order or a filter does not reset the page.
    reload();
}

void CardPage::setMoneyKindChoice(int index, bool enabled)
{
    if (!m_state || m_kind != MoneyBills)
        return;
    m_loading = true;
    // The index is clamped to the box's range. Because m_loading is set, this neither saves nor
    // reloads, so the caller has to reload.
    m_state->setCurrentIndex(qBound(0, index, m_state->count() - 1));
    m_state->setEnabled(enabled);
    m_loading = false;
}

void CardPage::addStockCountButtons(QVBoxLayout *col)
{
    m_countButton = button(m_column, QStringLiteral("ButtonStockCount"), QStringLiteral("库存盘点"));
    m_writeOffButton = button(m_column, QStringLiteral("ButtonWriteOff"), QStringLiteral("报损报溢"));
    col->addWidget(m_countButton);
    col->addWidget(m_writeOffButton);
    connect(m_countButton, &QPushButton::clicked, this, [this] {
        if (stockcount::runStockCount(m_ctx, this))
            emit dataChanged();
    });
    connect(m_writeOffButton, &QPushButton::clicked, this, [this] {
        if (stockcount::newWriteOff(m_ctx, this))
            emit dataChanged();
    });
    for (const auto &[name, text, writeOffs] : {std::tuple{"ButtonCountReport", "盘点报告", false},
                                                std::tuple{"ButtonWriteOffReport", "报损明细", true}}) {
        QPushButton *b = button(m_column, QString::fromLatin1(name), QString::fromUtf8(text));
        col->addWidget(b);
        m_reportButtons << b;
        // A plain bool copy is made so the lambda captures a value, not a structured binding.
        const bool w = writeOffs;
        connect(b, &QPushButton::clicked, this,
                [this, w] { stockcount::runAdjustmentReport(m_ctx, this, w); });
    }
}

void CardPage::applyRights(const QString &module)
{
    // On the bill pages, the partner entry of the sort list is renamed according to whether the
    // module is the buy module.
    if (m_kind == GoodsBills || m_kind == MoneyBills)
        namePartnerSortItem(m_sortField, module == modules::kBuy);
    const Rights &r = m_ctx.session.rights;
    for (QPushButton *b : m_reportButtons)
        b->setVisible(r.reports);
    if (m_countButton)
        m_countButton->setVisible(r.stockCount);
    // The write-off button follows the add right, not the stocktaking right.
    if (m_writeOffButton)
        m_writeOffButton->setVisible(r.add);
    // The new-record button is gated by rights only on the two bill pages. The other pages always
    // show it.
    if (m_kind == GoodsBills || m_kind == MoneyBills)
        m_new->setVisible(r.add);
}

void CardPage::reload()
{
    // The paging buttons are disabled first, so a failed load leaves them disabled even though the
    // cards keep their old contents.
    m_previous->setEnabled(false);
    m_next->setEnabled(false);
    cards::PageOptions o;
    o.sortField = m_sortField ? m_sortField->currentIndex() : 0;
    o.sortDirection = m_sortDirection ? m_sortDirection->currentIndex() : 0;
    o.dateFilter = m_date ? m_date->currentIndex() : 0;
    o.stateFilter = m_state ? m_state->currentIndex() : 0;
    o.pageIndex = pageIndex();
    o.pageSize = pageSize();
    o.workingDate = m_ctx.session.workingDate;
    o.partnerType = m_ctx.session.partnerType;
    // The remembered product search from the session is passed along with the page options.
    const cards::PageResult r =
        cards::loadPage(m_ctx.db, m_ctx.session, pageKind(), o, products::rememberedSearch(m_ctx.session));
    if (!r.outcome.ok) {
        // The cards keep what they showed before.
        m_ctx.prompt.error(r.outcome.message);
        return;
    }
    m_paging->setText(r.pagingText);
    const int size = pageSize();
    // With no records, the page's picture is shown if its file exists and loads. Otherwise the
    // label falls back to text.
    if (r.total == 0) {
        const QString path = m_ctx.session.programFolder + emptyPicture(m_kind);
        QPixmap pm;
        if (QFile::exists(path))
            pm.load(path);
        m_empty->setPixmap(pm);
        m_empty->setText(pm.isNull() ? QStringLiteral("没有可以显示的记录") : QString());
        m_empty->show();
        for (CardWidget *c : m_cards)
            c->hide();
        return;
    }
    m_empty->hide();
    m_next->setEnabled(r.nextEnabled);
    m_previous->setEnabled(r.previousEnabled);
    for (int i = 0; i < kCardCount; ++i) {
        CardWidget *c = m_cards[i];
        // A card is shown only if it is inside both the page size and the returned list. Example:
        // a 15-card page with 7 results shows cards 0-6 and hides the rest.
        if (i < size && i < r.cards.size()) {
            // Card icon paths are relative to the program folder, like the empty pictures.
            c->fill(r.cards[i], m_ctx.session.programFolder + r.cards[i].icon);
            c->setHighlighted(false);
            c->show();
        } else {
            c->hide();
        }
    }
}

void CardPage::clickCard(int i)
{
    // Out-of-range indexes and hidden cards are ignored, so this opens only what a user could
    // click.
    if (i >= 0 && i < kCardCount && !m_cards[i]->isHidden())
        openCard(m_cards[i]->key());
}

void CardPage::openCard(qint64 key)
{
    switch (m_kind) {
    case Customers:
    case Suppliers: {
        // The partner window can report a data change and also ask for a bill search when it
        // closes.
        const partners::PartnerWindowResult r = partners::openPartner(m_ctx, key, this);
        if (r.changed)
            emit dataChanged();
        // The partner's goods bills go to the goods-bill report page.
        if (r.search.target == partners::BillSearchRequest::GoodsBills && m_ctx.showGoodsReport)
            m_ctx.showGoodsReport(partners::goodsBillCriteria(r.search));
        else if (r.search.target != partners::BillSearchRequest::None)
            emit billSearchRequested(r.search);
        return;
    }
    case Accounts: {
        bool changed = false;
        // openAccount reports any data change through the changed argument and returns an optional
        // money-report request.
        const auto report = money::openAccount(m_ctx, key, this, changed);
        if (changed)
            emit dataChanged();
        if (report)
            emit moneyReportRequested(*report);
        return;
    }
    case Stock:
        if (products::editProduct(m_ctx, key, this))
            emit dataChanged();
        return;
    case GoodsBills: {
        // The bill is looked up first. A failed lookup shows a warning and opens nothing.
        const Outcome o = cards::findGoodsBill(m_ctx.db, key);
        if (!o) {
            m_ctx.prompt.warn(o.message);
            return;
        }
        if (goods::openGoodsBill(m_ctx, key, this))
            emit dataChanged();
        return;
    }
    case MoneyBills: {
        QString kind;
        const Outcome o = cards::findMoneyBill(m_ctx.db, key, &kind);
        if (!o) {
            m_ctx.prompt.warn(o.message);
            return;
        }
        // Only income and expense bills are opened from this page. Any other kind returns
        // silently.
        if (kind != QStringLiteral("财务收入单") && kind != QStringLiteral("财务支出单"))
            return;
        if (money::openMoneyBill(m_ctx, key, this))
            emit dataChanged();
        return;
    }
    }
}

void CardPage::newRecord()
{
    bool changed = false;
    switch (m_kind) {
    case Customers:
    case Suppliers:
        changed = partners::newPartner(m_ctx, this);
        break;
    case Stock:
        changed = products::newProduct(m_ctx, this);
        break;
    case GoodsBills:
        changed = goods::newGoodsBill(m_ctx, this);
        break;
    case MoneyBills:
        changed = money::newMoneyBill(m_ctx, this);
        break;
    case Accounts:
        changed = money::newAccount(m_ctx, this);
        break;
    default:
        // Every kind of record has its new-record button above.
        break;
    }
    if (changed)
        emit dataChanged();
}

void CardPage::productSearch()
{
    // A product search resets the page and emits dataChanged, leaving the refresh to the receiver.
    // accountSearch instead reloads only this page.
    if (products::searchProducts(m_ctx, this)) {
        resetPage();
        emit dataChanged();
    }
}

void CardPage::accountSearch()
{
    if (money::searchAccounts(m_ctx, this)) {
        resetPage();
        reload();
    }
}

void CardPage::partnerSearch()
{
    if (partners::searchPartners(m_ctx, this)) {
        // Both partner pages start again from their first page.
        m_ctx.ui.cardPage[Customers] = 0;
        m_ctx.ui.cardPage[Suppliers] = 0;
        emit dataChanged();
    }
}

void CardPage::stockReport(bool profit)
{
    // The stock reports use the page's current sort field and direction.
    products::runStockReport(m_ctx, this, profit, m_sortField ? m_sortField->currentIndex() : 0,
                             m_sortDirection ? m_sortDirection->currentIndex() : 0);
}

void CardPage::partnerReport(bool list)
{
    // Customers are type 1 and suppliers type 0, the same as for the ageing report.
    const int type = m_kind == Customers ? 1 : 0;
    const int field = m_sortField ? m_sortField->currentIndex() : 0;
    const int direction = m_sortDirection ? m_sortDirection->currentIndex() : 0;
    if (list)
        statements::printPartnerList(m_ctx, this, type, field, direction);
    else
        statements::printSummary(m_ctx, this, type, field, direction);
}

void CardPage::hoverCard(CardWidget *card)
{
    // Only visible cards change. Hidden cards keep their highlight state until reload clears it
    // when it shows them again.
    for (CardWidget *c : m_cards)
        if (c->isVisible())
            c->setHighlighted(c == card);
}

// Mouse tracking is turned on in the constructor, so these moves arrive even with no button held.
void CardPage::mouseMoveEvent(QMouseEvent *event)
{
    // Over the page outside the cards: every card back to the button face.
    for (CardWidget *c : m_cards)
        if (c->highlighted())
            c->setHighlighted(false);
    QWidget::mouseMoveEvent(event);
}

} // namespace th
