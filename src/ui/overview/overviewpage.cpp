/*
 * Shows the business overview page: ten figure tiles, five charts and two product tables, whose
 * tiles and bars open the matching reports. reload() stops any running worker, clears everything
 * to zero and checks the reports right. It then starts a QThread that opens its own database
 * reader, computes the partner figures and then the goods figures, and posts each result back with
 * queued calls. showPartners() and showGoods() store these results in m_partners and m_goods, and
 * rebuildCharts() redraws every chart from whatever is stored. A shared cancel flag lets
 * stopWorker() end the work and drop results already posted. Printing waits for the figures; chart
 * export saves what is currently laid out.
 */
#include "ui/overview/overviewpage.h"

#include "core/common/dates.h"
#include "core/common/numbers.h"
#include "core/goods/goodsbill.h"
#include "core/goods/goodsbillservice.h"
#include "core/money/moneyreport.h"
#include "core/products/productservice.h"
#include "core/stockreports/stockreports.h"
#include "report/catalogue/billreports.h"
#include "report/catalogue/productreports.h"
#include "ui/goods/tformbuysell.h"
#include "ui/products/tformproduct3.h"
#include "ui/shared/catalogueview.h"
#include "ui/shared/deferredreload.h"
#include "ui/shared/reportrunner.h"
#include "ui/statements/statementactions.h"
#include "ui/statements/tformageing.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QThread>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <QValueAxis>

namespace th {

namespace {

const QString kToday = QStringLiteral("今日销售");
const QString kMonth = QStringLiteral("本月销售");
const QString kTodayProfit = QStringLiteral("今日毛利");
const QString kMonthProfit = QStringLiteral("本月毛利");
const QString kReceivedToday = QStringLiteral("今日收款");
const QString kReceivedMonth = QStringLiteral("本月收款");
const QString kReceivables = QStringLiteral("应收帐款");
const QString kPayables = QStringLiteral("应付帐款");
const QString kStockValue = QStringLiteral("库存金额");
const QString kLowStock = QStringLiteral("低库存商品");

// Money figures on tiles and in tooltips are rounded to two decimals before formatting.
QString figure(const Money &m)
{
    return amountText(m.rounded(2));
}

// Each worker's reader connection gets a new name from an atomic counter. The function is called
// inside worker threads, and the names must not clash with a reader that is still closing.
QString readerName()
{
    static std::atomic<int> next{0};
    return QStringLiteral("tallyhouse-overview-%1").arg(++next);
}

// A figure on a value axis: whole yuan below ten thousand, then in 万 and 亿,
// so that a large book's labels stay short enough to show whole.
QString axisNumber(double v)
{
    auto trimmed = [](double x, const QString &unit) {
        QString t = QString::number(x, 'f', 2);
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        return t + unit;
    };
    const double a = std::abs(v);
    // The threshold uses the absolute value, and the sign is kept. For example, 123456789 gives
    // 1.23亿, 20000 gives 2.00万 trimmed to 2万, and 950 stays 950.
    if (a >= 1e8)
        return trimmed(v / 1e8, QStringLiteral("亿"));
    if (a >= 1e4)
        return trimmed(v / 1e4, QStringLiteral("万"));
    return QString::number(v, 'f', 0);
}

// A value axis from 0 (or the lowest value) that never collapses on all-zero
// data, in round steps (0, 200, 400, … rather than 0, 228, 455, …), labelled
// with short figures.
QValueAxis *valueAxis(double low, double high)
{
    QValueAxis nice;
    // The range starts at 0 unless a value is negative, and ends 10% above the highest value. When
    // nothing is positive the top is 1, so the axis never has zero length. For example, a high of
    // 4000 becomes 4400 before applyNiceNumbers widens it to round ticks.
    nice.setRange(std::min(0.0, low), high > 0 ? high * 1.1 : 1.0);
    nice.applyNiceNumbers();
    // The temporary QValueAxis only computes the nice range and tick count. The returned
    // QCategoryAxis copies them and carries its own labels, so the ticks show axisNumber's short
    // texts instead of full numbers.
    auto *axis = new QCategoryAxis;
    axis->setRange(nice.min(), nice.max());
    axis->setTickCount(nice.tickCount());
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // At least two ticks, so the step never divides by zero. For example, a range of 0 to 5000
    // with 6 ticks gives a step of 1000 and labels 0, 1000, … 5000.
    const int ticks = std::max(2, nice.tickCount());
    const double step = (nice.max() - nice.min()) / (ticks - 1);
    // The first label stands at the axis' start, the end of a sliver of a range.
    axis->setStartValue(nice.min() - step / 1000);
    for (int i = 0; i < ticks; ++i)
        axis->append(axisNumber(nice.min() + i * step), nice.min() + i * step);
    return axis;
}

// A name whole as a chart's axis label (which Qt Charts reads as rich text):
// escaped, broken into lines of at most nine characters.
QString axisLabel(const QString &name)
{
    // Each chunk is escaped after it is cut, so the only markup is the joined <br>. For example, a
    // 20-character name becomes three lines of 9, 9 and 2 characters.
    constexpr int kLine = 9;
    QStringList lines;
    for (qsizetype i = 0; i < name.size(); i += kLine)
        lines << name.mid(i, kLine).toHtmlEscaped();
    return lines.join(QStringLiteral("<br>"));
}

// The height a ranked bar chart needs to show every name on its axis: the
// title, the value axis and the margins, and each name's lines with a gap.
int rankedChartHeight(const QFont &font, const QStringList &labels)
{
    constexpr int kFrame = 130; // title, value axis, margins
    constexpr int kGap = 8;
    // Every label is given the line count of the tallest one. For example, 10 labels of at most 2
    // lines with a line spacing of 17 need 130 + 10 × (34 + 8) = 550, and the result never goes
    // below 250.
    qsizetype lines = 1;
    for (const QString &l : labels)
        lines = std::max(lines, l.count(QStringLiteral("<br>")) + 1);
    const int height = kFrame + int(labels.size() * (lines * QFontMetrics(font).lineSpacing() + kGap));
    return std::max(250, height);
}

QChartView *chartView(QChart *chart, const QString &name)
{
    // Without animation, a grab or print made right after a rebuild shows the bars at their final
    // size.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // A legend entry too long for its room shows whole when pointed at.
    chart->legend()->setShowToolTips(true);
    auto *view = new QChartView(chart);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(300, 250);
    return view;
}

// clear() drops both the items and the header labels. Columns from the third on hold numbers and
// are right-aligned. Empty titles and rows give an empty table, which clearFigures uses.
void fillTable(QTableWidget *t, const QStringList &titles, const QList<QStringList> &rows)
{
    t->clear();
    t->setColumnCount(int(titles.size()));
    t->setHorizontalHeaderLabels(titles);
    t->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            auto *item = new QTableWidgetItem(rows[r][c]);
            if (c >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t->setItem(r, c, item);
        }
    t->resizeColumnsToContents();
}

} // namespace

// Builds the heading and the page buttons, the no-right label, and a scrolled white body holding
// the tiles, the chart grid and the two tables. It ends with clearFigures, so the page shows zeros
// before any reload.
OverviewPage::OverviewPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("LabelOverview"));
    m_heading->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: #13396b;"));
    auto *refresh = new QPushButton(QStringLiteral("刷新"), this);
    refresh->setObjectName(QStringLiteral("ButtonRefresh"));
    auto *exportButton = new QPushButton(QStringLiteral("导出图表"), this);
    exportButton->setObjectName(QStringLiteral("ButtonExportCharts"));
    auto *print = new QPushButton(QStringLiteral("打印"), this);
    print->setObjectName(QStringLiteral("ButtonPrint"));
    connect(refresh, &QPushButton::clicked, this, &OverviewPage::reload);
    connect(exportButton, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("导出图表"));
        if (folder.isEmpty())
            return;
        // The count shown is the number of files actually saved, which may be fewer than the
        // charts when a save fails.
        const QStringList files = exportCharts(folder);
        m_ctx.prompt.info(
            QStringLiteral("已导出%1张图表到：%2").arg(files.size()).arg(QDir::toNativeSeparators(folder)));
    });
    connect(print, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getSaveFileName(this, QStringLiteral("打印经营概况"), QStringLiteral("经营概况.pdf"),
                                         QStringLiteral("PDF 文件 (*.pdf)"));
        if (path.isEmpty())
            return;
        // The PDF is drawn from the widgets on screen, so a pending reload and a running worker
        // are finished first.
        waitForFigures();
        if (printToPdf(path))
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        else
            m_ctx.prompt.error(QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(path));
    });
    auto *top = new QHBoxLayout;
    top->addWidget(m_heading, 1);
    top->addWidget(refresh);
    top->addWidget(exportButton);
    top->addWidget(print);

    m_noRight = new QLabel(QStringLiteral("没有“经营报表”权限，不显示经营数据"), this);
    m_noRight->setObjectName(QStringLiteral("LabelNoRight"));
    m_noRight->setAlignment(Qt::AlignCenter);
    m_noRight->hide();

    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("OverviewBody"));
    m_body->setStyleSheet(QStringLiteral("#OverviewBody { background: white; }"));
    auto *body = new QVBoxLayout(m_body);
    m_tiles = new QGridLayout;
    m_tiles->setSpacing(8);
    // The tiles fill two rows of five: row i / 5, column i % 5. For example, 应收帐款 at i = 6 lands
    // in row 1, column 1, with object name Tile7.
    const QList<QString> captions{kToday,         kMonth,       kTodayProfit, kMonthProfit, kReceivedToday,
                                  kReceivedMonth, kReceivables, kPayables,    kStockValue,  kLowStock};
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QPushButton(m_body);
        b->setObjectName(QStringLiteral("Tile%1").arg(i + 1));
        b->setMinimumHeight(56);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { background: #eef4fb; border: 1px solid #9db7d8; "
                                        "border-radius: 4px; font-size: 13px; } QPushButton:hover { "
                                        "background: #c1e0ff; }"));
        const QString caption = captions[i];
        // The caption is captured by value, and clickTile picks the report by comparing it with
        // the k constants.
        connect(b, &QPushButton::clicked, this, [this, caption] { clickTile(caption); });
        m_tileButtons.insert(caption, b);
        m_tiles->addWidget(b, i / 5, i % 5);
    }
    body->addLayout(m_tiles);
    m_charts = new QGridLayout;
    body->addLayout(m_charts);
    m_slow = new QTableWidget(m_body);
    m_slow->setObjectName(QStringLiteral("GridSlow"));
    m_reorder = new QTableWidget(m_body);
    m_reorder->setObjectName(QStringLiteral("GridReorder"));
    for (QTableWidget *t : {m_slow, m_reorder}) {
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->verticalHeader()->hide();
        t->setMinimumHeight(180);
    }
    auto *make = new QPushButton(QStringLiteral("生成采购单"), m_body);
    make->setObjectName(QStringLiteral("ButtonMakePurchase"));
    // currentRow() is -1 when nothing is selected, and makePurchaseBill turns that into a hint.
    connect(make, &QPushButton::clicked, this, [this] { makePurchaseBill(m_reorder->currentRow()); });
    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("滞销商品（%1天内无销售）").arg(overview::kSlowDays), m_body),
                     0, 0);
    auto *reorderHead = new QHBoxLayout;
    reorderHead->addWidget(new QLabel(QStringLiteral("补货建议"), m_body), 1);
    reorderHead->addWidget(make);
    lists->addLayout(reorderHead, 0, 1);
    lists->addWidget(m_slow, 1, 0);
    lists->addWidget(m_reorder, 1, 1);
    // The proposals have twice the columns of the slow movers.
    lists->setColumnStretch(0, 2);
    lists->setColumnStretch(1, 3);
    body->addLayout(lists);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_body);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(m_noRight, 1);
    l->addWidget(scroll, 1);
    // The deferred reload calls reload(), which clears any pending request first. waitForFigures()
    // runs a pending request at once.
    m_deferred = new DeferredReload(this, [this] { reload(); });
    clearFigures();
}

OverviewPage::~OverviewPage()
{
    // The worker's lambda uses this for its queued calls, so it must end before the members go.
    stopWorker();
}

QStringList OverviewPage::tileCaptions() const
{
    return {kToday,         kMonth,       kTodayProfit, kMonthProfit, kReceivedToday,
            kReceivedMonth, kReceivables, kPayables,    kStockValue,  kLowStock};
}

// Sets the cancel flag, blocks until the thread has ended and only then deletes it. Deleting a
// running QThread is not allowed, and the lambda still refers to this page. The flag is shared, so
// the thread's copy stays valid even after m_cancel is replaced.
void OverviewPage::stopWorker()
{
    if (!m_thread)
        return;
    m_cancel->store(true);
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    // Parts already posted by the stopped work are dropped.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

void OverviewPage::reloadWhenShown()
{
    m_deferred->request();
}

void OverviewPage::clearFigures()
{
    // Resetting both optionals makes rebuildCharts draw empty charts and makes makePurchaseBill
    // refuse any row.
    m_partners.reset();
    m_goods.reset();
    for (const QString &c : tileCaptions())
        setTile(c, c == kLowStock ? QStringLiteral("0") : QStringLiteral("0.00"));
    rebuildCharts();
    fillTable(m_slow, {}, {});
    fillTable(m_reorder, {}, {});
}

void OverviewPage::reload()
{
    m_deferred->clear();
    stopWorker();
    clearFigures();
    const bool allowed = m_ctx.session.rights.reports;
    m_noRight->setVisible(!allowed);
    // The page has one scroll area, the body's. Without the right, only the direct-child buttons
    // (refresh, export, print) are disabled. The tiles live in the body, and clickTile checks the
    // right again.
    findChild<QScrollArea *>()->setVisible(allowed);
    for (QPushButton *b : findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly))
        b->setEnabled(allowed);
    if (!allowed) {
        m_heading->setText(QStringLiteral("经营概况"));
        return;
    }
    // The working date and costing method are fixed on the GUI thread before the worker starts,
    // and the charts and tile clicks use these same values.
    m_day = m_ctx.session.workingDate;
    m_cost = costing::storedMethod(m_ctx.db);
    m_heading->setText(QStringLiteral("经营概况　%1　成本计价方式：%2　正在统计…")
                           .arg(shownDate(m_day), costing::methodName(m_cost)));
    // With no open database the heading keeps 正在统计… and every figure stays zero.
    if (!m_ctx.db.isOpen())
        return;

    // Each run gets a new flag. The earlier worker has already been waited for by stopWorker, so
    // no two runs share one.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    // The worker gets copies of the reader source, session, day and method, so it reads no page
    // member while the GUI changes them. It uses this only as the target of queued calls.
    const Database::ReaderSource source = m_ctx.db.readerSource();
    const Session session = m_ctx.session;
    const QDate day = m_day;
    const costing::CostMethod cost = m_cost;
    m_thread = QThread::create([this, cancel, source, session, day, cost] {
        Database reader(readerName());
        Outcome o = reader.openReader(source);
        // Failures are appended to the heading on the GUI thread, after the text that is already
        // there.
        auto fail = [this](const Outcome &failed) {
            QMetaObject::invokeMethod(
                this,
                [this, failed] {
                    m_heading->setText(m_heading->text() + QStringLiteral("　") + failed.message);
                },
                Qt::QueuedConnection);
        };
        if (!o) {
            fail(o);
            return;
        }
        // The reader and the progress callback both see the flag, so a cancel stops a running
        // query and not only the gaps between steps.
        reader.setCancelFlag(cancel.get());
        const ProgressFn progress = [cancel](int) { return !cancel->load(); };
        const overview::PartnerFigures p = overview::partnerFigures(reader, session, day, o, progress);
        // The cancel check comes before the Outcome check, so a cancelled run shows neither a
        // result nor a failure.
        if (cancel->load())
            return;
        if (!o) {
            fail(o);
            return;
        }
        // Partner figures are posted before the goods figures are computed, so the money tiles and
        // the customer and ageing charts fill first.
        QMetaObject::invokeMethod(
            this, [this, p] { showPartners(p); }, Qt::QueuedConnection);
        const overview::GoodsFigures g = overview::goodsFigures(reader, day, cost, o, progress);
        if (cancel->load())
            return;
        if (!o) {
            fail(o);
            return;
        }
        QMetaObject::invokeMethod(
            this, [this, g] { showGoods(g); }, Qt::QueuedConnection);
        reader.setCancelFlag(nullptr);
    });
    m_thread->start();
}

void OverviewPage::waitForFigures()
{
    // A reload still waiting for the page to be shown is started now, so that something is
    // computed.
    if (m_deferred->pending())
        reload();
    if (m_thread)
        m_thread->wait();
    // Delivers the results queued by the finished worker right away, so showPartners and showGoods
    // have run before this returns.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void OverviewPage::setTile(const QString &caption, const QString &text)
{
    // An unknown caption is ignored. The figure property keeps the bare value, so tileText returns
    // it without the caption.
    if (QPushButton *b = m_tileButtons.value(caption)) {
        b->setText(caption + QStringLiteral("\n") + text);
        b->setProperty("figure", text);
    }
}

QString OverviewPage::tileText(const QString &caption) const
{
    const QPushButton *b = m_tileButtons.value(caption);
    return b ? b->property("figure").toString() : QString();
}

void OverviewPage::showPartners(const overview::PartnerFigures &f)
{
    m_partners = f;
    setTile(kReceivedToday, figure(f.receivedToday));
    setTile(kReceivedMonth, figure(f.receivedMonth));
    setTile(kReceivables, figure(f.receivables));
    setTile(kPayables, figure(f.payables));
    rebuildCharts();
}

void OverviewPage::showGoods(const overview::GoodsFigures &g)
{
    m_goods = g;
    setTile(kToday, figure(g.today.amount));
    setTile(kMonth, figure(g.month.amount));
    setTile(kTodayProfit, figure(g.today.profit()));
    setTile(kMonthProfit, figure(g.month.profit()));
    setTile(kStockValue, figure(g.stockValue));
    setTile(kLowStock, QString::number(g.lowStock));
    QList<QStringList> slow;
    // Only the first 50 slow movers are listed.
    for (const overview::ProductLine &p : g.slowMovers.mid(0, 50))
        slow << QStringList{p.serial, p.name, amountText(p.quantity), figure(p.value)};
    fillTable(m_slow,
              {QStringLiteral("货品编号"), QStringLiteral("货品名称"), QStringLiteral("库存数量"),
               QStringLiteral("库存金额")},
              slow);
    QList<QStringList> reorder;
    for (const overview::Reorder &r : g.reorders)
        reorder << QStringList{r.product.serial,
                               r.product.name,
                               amountText(r.product.quantity),
                               amountText(r.warnQuantity),
                               amountText(r.dailySales.rounded(2)),
                               r.daysLeft ? amountText(*r.daysLeft) : QStringLiteral("-"),
                               amountText(r.suggested),
                               r.supplier};
    fillTable(m_reorder,
              {QStringLiteral("货品编号"), QStringLiteral("货品名称"), QStringLiteral("库存数量"),
               QStringLiteral("报警数量"), QStringLiteral("日均销量"), QStringLiteral("可售天数"),
               QStringLiteral("建议采购"), QStringLiteral("上次供应商")},
              reorder);
    // The 正在统计… note is dropped only here, once the goods figures have arrived; partner figures
    // alone leave it on the heading.
    m_heading->setText(
        QStringLiteral("经营概况　%1　成本计价方式：%2").arg(shownDate(m_day), costing::methodName(m_cost)));
    rebuildCharts();
}

void OverviewPage::rebuildCharts()
{
    // Deleting a view also deletes its chart, and the grid loses the widget. Every rebuild starts
    // from an empty chart list.
    for (QWidget *w : m_chartViews)
        delete w;
    m_chartViews.clear();
    // Before the first reload m_day is invalid, so the month axis is based on today's date.
    const QDate month = overview::monthStart(m_day.isValid() ? m_day : QDate::currentDate());

    // Sales and gross profit by month, with the same month last year.
    {
        auto *chart = new QChart;
        chart->setTitle(QStringLiteral("近12个月销售与毛利"));
        auto *sales = new QBarSet(QStringLiteral("销售额"));
        auto *lastYear = new QBarSet(QStringLiteral("去年同期"));
        auto *profit = new QLineSeries;
        profit->setName(QStringLiteral("毛利"));
        profit->setPen(QPen(QColor(0xe0, 0x6c, 0x1f), 2));
        QStringList labels;
        double low = 0, high = 0;
        for (int i = 0; i < overview::kMonths; ++i) {
            // i = 0 is the oldest month and the last i is the working month. For example, with 12
            // months ending in March, i = 0 is April of the year before.
            const QDate m = month.addMonths(i - overview::kMonths + 1);
            labels << QStringLiteral("%1月").arg(m.month()); // twelve months: each name once
            const overview::MonthFigures f =
                m_goods && i < m_goods->months.size() ? m_goods->months[i] : overview::MonthFigures{};
            const double s = f.sales.amount.toDouble(), ly = f.lastYear.amount.toDouble(),
                         p = f.sales.profit().toDouble();
            *sales << s;
            *lastYear << ly;
            profit->append(i, p);
            // The range follows all three values, so a negative profit point pulls the axis below
            // zero.
            low = std::min({low, s, ly, p});
            high = std::max({high, s, ly, p});
        }
        auto *bars = new QBarSeries;
        bars->append(sales);
        bars->append(lastYear);
        chart->addSeries(bars);
        chart->addSeries(profit);
        auto *x = new QBarCategoryAxis;
        x->append(labels);
        QFont small = x->labelsFont();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        x->setLabelsFont(small);
        // "10月" to "12月" are a little wider than their share of the axis.
        x->setTruncateLabels(false);
        QValueAxis *y = valueAxis(low, high);
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        // Both series are attached to both axes, so profit point x = i sits over category i.
        for (QAbstractSeries *s : chart->series()) {
            s->attachAxis(x);
            s->attachAxis(y);
        }
        auto open = [this, month](int index) {
            const QDate m = month.addMonths(index - overview::kMonths + 1);
            // A sales bar opens that month's profit report, cut off at the working day. For
            // example, with 15 March as the day, March gives 1–15 March and February gives the
            // whole of February.
            openProfit(m, std::min(m.addMonths(1).addDays(-1), m_day));
        };
        connect(sales, &QBarSet::clicked, this, open);
        connect(lastYear, &QBarSet::clicked, this, [this, month](int index) {
            // A last-year bar opens the same month a year earlier, in full.
            const QDate m = month.addMonths(index - overview::kMonths + 1).addYears(-1);
            openProfit(m, m.addMonths(1).addDays(-1));
        });
        m_chartViews << chartView(chart, QStringLiteral("ChartMonths"));
    }
    // Ranked figures as bars, the largest at the top, each name whole on the axis.
    auto rankedChart = [this](const QString &title, const QString &name,
                              const QList<std::pair<QString, Money>> &items, const QString &none,
                              const std::function<void(int)> &click) {
        auto *chart = new QChart;
        chart->setTitle(title);
        auto *set = new QBarSet(title);
        QStringList labels;
        double low = 0, high = 0;
        // Largest at the top: the axis runs bottom up.
        for (int i = int(items.size()) - 1; i >= 0; --i) {
            QString label = axisLabel(items[i].first);
            // A category axis merges equal labels.
            while (labels.contains(label))
                label += QStringLiteral("&#8203;");
            labels << label;
            const double v = items[i].second.toDouble();
            *set << v;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        // With no items, a single zero bar labelled with none keeps the chart drawable. count is
        // 0, so clicks and hovers then do nothing.
        if (items.isEmpty()) {
            labels << none;
            *set << 0;
        }
        auto *series = new QHorizontalBarSeries;
        series->append(set);
        chart->addSeries(series);
        auto *y = new QBarCategoryAxis;
        y->append(labels);
        // Whole names: the plot gives up the room they need.
        y->setTruncateLabels(false);
        QValueAxis *x = valueAxis(low, high);
        chart->addAxis(y, Qt::AlignLeft);
        chart->addAxis(x, Qt::AlignBottom);
        series->attachAxis(x);
        series->attachAxis(y);
        chart->legend()->hide();
        const int count = int(items.size());
        connect(set, &QBarSet::clicked, this, [click, count](int index) {
            if (count > 0)
                click(count - 1 - index);
        });
        // The name and its figure on one line where the bar is pointed at.
        connect(set, &QBarSet::hovered, this, [items, count](bool on, int index) {
            if (!on || count == 0)
                return QToolTip::hideText();
            // The tooltip uses the original name from items, not the wrapped and escaped axis
            // label.
            const auto &[label, value] = items[count - 1 - index];
            QToolTip::showText(QCursor::pos(), label + QStringLiteral("：") + figure(value));
        });
        QChartView *view = chartView(chart, name);
        // The axis leaves out a name that would touch the one below it, so every
        // name gets the height of its lines.
        view->setMinimumHeight(rankedChartHeight(y->labelsFont(), labels));
        m_chartViews << view;
    };

    // Stock value by class: the classes beyond the tenth together in one bar.
    {
        QList<std::pair<QString, Money>> classes;
        if (m_goods)
            for (const auto &[cls, value] : m_goods->valueByClass)
                if (!value.isZero() && !value.isNegative())
                    classes.append({cls, value});
        // With a limit of N, the first N − 1 positive classes stay and the rest are summed. For
        // example, a limit of 10 and 14 classes keeps 9 and adds 其余5类, for 10 bars.
        if (classes.size() > overview::kTopCount) {
            Money rest;
            for (qsizetype i = overview::kTopCount - 1; i < classes.size(); ++i)
                rest += classes[i].second;
            const qsizetype others = classes.size() - (overview::kTopCount - 1);
            classes.resize(overview::kTopCount - 1);
            classes.append({QStringLiteral("其余%1类").arg(others), rest});
        }
        // Any bar opens the full stock list.
        rankedChart(QStringLiteral("库存金额（按类别）"), QStringLiteral("ChartStockClasses"), classes,
                    QStringLiteral("无库存"), [this](int) { openStockList(); });
    }
    // Top products by gross profit and top customers by sales this month.
    QList<std::pair<QString, Money>> products;
    if (m_goods)
        for (const auto &[p, profit] : m_goods->topProducts)
            products.append({p.name, profit});
    // Any product bar opens this month's profit report, not a report for that product.
    rankedChart(QStringLiteral("本月毛利前10名商品"), QStringLiteral("ChartTopProducts"), products,
                QStringLiteral("无"), [this, month](int) { openProfit(month, m_day); });
    const QList<std::pair<QString, Money>> customers =
        m_partners ? m_partners->topCustomers : QList<std::pair<QString, Money>>{};
    rankedChart(QStringLiteral("本月销售额前10名客户"), QStringLiteral("ChartTopCustomers"), customers,
                QStringLiteral("无"), [this, customers](int i) {
                    // customers.value(i) gives an empty name for an index out of range.
                    statements::printStatement(m_ctx, this, customers.value(i).first, 1);
                });

    // Ageing of receivables.
    {
        auto *chart = new QChart;
        chart->setTitle(QStringLiteral("应收帐款帐龄"));
        auto *series = new QHorizontalStackedBarSeries;
        // The first two ageing titles are dropped, and the rest name the buckets in order.
        const QStringList names = statements::ageingTitles(1).mid(2);
        double high = 0;
        for (int b = 0; b < statements::kAgeingBuckets; ++b) {
            auto *set = new QBarSet(names[b]);
            const double v = m_partners ? m_partners->receivableAges.buckets[b].toDouble() : 0;
            *set << v;
            // The bars stack, so only positive buckets add to the axis length. For example, 100,
            // 50 and −20 give a high of 150.
            high += std::max(0.0, v);
            series->append(set);
            connect(set, &QBarSet::clicked, this, [this](int) { showAgeing(m_ctx, this, 1); });
        }
        chart->addSeries(series);
        auto *y = new QBarCategoryAxis;
        y->append(QStringLiteral("应收"));
        QValueAxis *x = valueAxis(0, high);
        chart->addAxis(y, Qt::AlignLeft);
        chart->addAxis(x, Qt::AlignBottom);
        series->attachAxis(x);
        series->attachAxis(y);
        m_chartViews << chartView(chart, QStringLiteral("ChartAgeing"));
    }
    // Two charts per grid row, in the order they were built.
    for (int i = 0; i < m_chartViews.size(); ++i)
        m_charts->addWidget(m_chartViews[i], i / 2, i % 2);
}

void OverviewPage::clickTile(const QString &caption)
{
    // Tiles need the reports right and a day set by a reload. m_day becomes valid only after the
    // right has been checked.
    if (!m_ctx.session.rights.reports || !m_day.isValid())
        return;
    const QDate month = overview::monthStart(m_day);
    if (caption == kToday || caption == kTodayProfit)
        openProfit(m_day, m_day);
    else if (caption == kMonth || caption == kMonthProfit)
        openProfit(month, m_day);
    else if (caption == kReceivedToday)
        openMoney(m_day, m_day);
    else if (caption == kReceivedMonth)
        openMoney(month, m_day);
    else if (caption == kReceivables || caption == kPayables)
        showAgeing(m_ctx, this, caption == kReceivables ? 1 : 0);
    else if (caption == kStockValue)
        openStockList();
    else if (caption == kLowStock)
        openWarning();
}

namespace {

// Runs a report on the worker with its progress window and previews the print
// job made of its rows; a failure is shown, a cancel is not.
template <typename MakeJob>
void previewReport(AppContext &ctx, QWidget *parent, const ReportFn &work, MakeJob makeJob)
{
    Outcome o;
    const std::optional<RowSet> rows = runReport(ctx.db, parent, work, o);
    if (!rows) {
        // A cancel from the progress window ends silently; any other failure is shown.
        if (!wasCancelled(o))
            ctx.prompt.failure(o);
        return;
    }
    previewJob(ctx, parent, makeJob(*rows));
}

} // namespace

void OverviewPage::openProfit(const QDate &from, const QDate &to)
{
    stockreports::ReportRequest r;
    r.start = from;
    r.end = to;
    r.cost = m_cost;
    previewReport(
        m_ctx, this,
        [r](Database &db, const ProgressFn &progress, Outcome &outcome) {
            return stockreports::salesProfitReport(db, r, outcome, progress);
        },
        [&](const RowSet &rows) {
            return catalogue::stockPeriodJob(m_ctx.session, from, to, true, rows, m_cost);
        });
}

void OverviewPage::openMoney(const QDate &from, const QDate &to)
{
    money::MoneyReportRequest r;
    r.criteria.from = from;
    r.criteria.to = to;
    // The money report opened here lists receipts only, within the finance module's money filter
    // of the session.
    r.criteria.kind = money::MoneyCriteria::Receipts;
    r.module = modules::kMoney;
    r.moneyFilter = m_ctx.session.moneyFilter;
    previewReport(
        m_ctx, this,
        [r](Database &db, const ProgressFn &progress, Outcome &outcome) {
            return money::moneyReport(db, r, outcome, progress);
        },
        [&](const RowSet &rows) { return catalogue::moneyListPrint(m_ctx.session, rows); });
}

void OverviewPage::openStockList()
{
    // Day and method are copied into the work lambda, which does not read the page.
    const QDate day = m_day;
    const costing::CostMethod cost = m_cost;
    previewReport(
        m_ctx, this,
        [day, cost](Database &db, const ProgressFn &progress, Outcome &outcome) {
            return products::stockList(db, day, {}, products::ListOrder::Serial, outcome, progress, cost);
        },
        [&](const RowSet &rows) { return catalogue::stockListJob(m_ctx.session, rows, cost); });
}

void OverviewPage::openWarning()
{
    TFormProduct3 w(m_ctx, this);
    // The warning form is shown only when prepare() succeeds.
    if (w.prepare())
        w.exec();
}

void OverviewPage::makePurchaseBill(int row)
{
    if (!m_goods || row < 0 || row >= m_goods->reorders.size()) {
        m_ctx.prompt.info(QStringLiteral("请先在补货建议中选择货品"));
        return;
    }
    // Every proposal of the same last supplier goes on one bill.
    const QString supplier = m_goods->reorders[row].supplier;
    QList<goods::LineInput> lines;
    for (int i = 0; i < m_goods->reorders.size(); ++i) {
        const overview::Reorder &r = m_goods->reorders[i];
        // With a supplier, every proposal of that supplier is taken. With an empty supplier, only
        // the chosen row is taken, so rows without a supplier never share a bill.
        if (supplier.isEmpty() ? i != row : r.supplier != supplier)
            continue;
        lines << goods::LineInput{r.product.serial,
                                  r.product.name,
                                  r.product.type,
                                  r.product.unit,
                                  r.suggested.toText(),
                                  r.price.toText(),
                                  (r.suggested * r.price).rounded(2).toText(),
                                  QString()};
    }
    goods::TFormBuySell bill(m_ctx, this);
    bill.mode = goods::kModeNew;
    bill.kind = goods::kKindBuy;
    if (!supplier.isEmpty()) {
        // Not found, or not read: the bill opens without a supplier.
        Outcome read;
        bill.partnerIndex = goods::GoodsBillService(m_ctx.db).partnerIndexByName(supplier, read);
    }
    // The bill is loaded as a new purchase before the lines go in. If loading fails, nothing is
    // added and no dialog opens.
    if (!bill.load())
        return;
    bill.addLines(lines);
    bill.exec();
    // Listeners are told only when the bill was saved, not when it was discarded.
    if (bill.changed && !bill.discarded)
        emit dataChanged();
}

QStringList OverviewPage::exportCharts(const QString &folder)
{
    QStringList written;
    for (QWidget *w : m_chartViews) {
        auto *view = qobject_cast<QChartView *>(w);
        if (!view)
            continue;
        // Each chart is saved as 经营概况-<title>.png in the folder. The list returned holds only the
        // paths actually written.
        const QString name = view->chart()->title();
        const QString path = QDir(folder).filePath(QStringLiteral("经营概况-%1.png").arg(name));
        QPixmap picture = view->grab();
        if (view->size().isEmpty() || !view->isVisible()) {
            // A page never shown yet: lay the chart out at its own size.
            view->resize(view->minimumSize() * 2);
            picture = view->grab();
        }
        if (picture.save(path, "PNG"))
            written << path;
    }
    return written;
}

bool OverviewPage::printToPdf(const QString &path)
{
    QWidget *page = m_body;
    // A body never shown gets 1400 by 1000 so it has a layout to draw.
    if (page->size().isEmpty() || !page->isVisible())
        page->resize(1400, 1000);
    // The page as the screen shows it, at twice its pixels for a sharp print:
    // the charts lay out their legends and labels for the screen's fonts, and
    // drawn straight at the printer's resolution they no longer fit that layout.
    constexpr qreal kSharpness = 2;
    // For example, a 1400 by 1000 body renders into a 2800 by 2000 image.
    QImage picture(page->size() * kSharpness, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(kSharpness);
    picture.fill(Qt::white);
    page->render(&picture);

    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // A tall page (the ranked charts grow with their names) stands upright.
    writer.setPageOrientation(page->height() > page->width() ? QPageLayout::Portrait
                                                             : QPageLayout::Landscape);
    writer.setResolution(150);
    writer.setTitle(QStringLiteral("经营概况"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    // The heading (day and cost method) over the page's figures.
    const QRect area = painter.viewport();
    QFont font = painter.font();
    font.setPointSize(14);
    font.setBold(true);
    painter.setFont(font);
    // The heading band is twice the height of the bold 14-point line.
    const int headingHeight = painter.fontMetrics().height() * 2;
    painter.drawText(QRect(0, 0, area.width(), headingHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     m_heading->text());
    // One scale fits the picture under the heading in both directions and keeps its shape. For
    // example, a 1600 by 1100 area with a 60-pixel heading and a 1400 by 1000 body gives min(1.14,
    // 1.04) = 1.04.
    const double scale = std::min(double(area.width()) / page->width(),
                                  double(area.height() - headingHeight) / page->height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, headingHeight, page->width() * scale, page->height() * scale), picture);
    // The caller uses this result: false leads to the write error, true opens the PDF.
    return painter.end();
}

} // namespace th
