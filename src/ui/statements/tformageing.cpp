/*
 * Shows the ageing of partner debts as at the working date in a grid with a totals footer.
 * showAgeing builds the window and calls prepare() before exec(): prepare() runs the ageing report
 * through runReport, fills the model and footer, and returns false on failure or cancel, so the
 * window is then never shown. m_open records whether data loaded, and print and export check it.
 * Double-clicking a row opens that partner's statement for a period asked at that moment.
 */
#include "ui/statements/tformageing.h"

#include "core/common/dates.h"
#include "core/common/numbers.h"
#include "core/statements/ageing.h"
#include "report/catalogue/ageingreport.h"
#include "ui/shared/catalogueview.h"
#include "ui/shared/footergrid.h"
#include "ui/shared/gridexport.h"
#include "ui/shared/reportrunner.h"
#include "ui/shared/rowsetmodel.h"
#include "ui/shared/shortcutkeys.h"
#include "ui/statements/statementactions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace th {

// `ctx` is held by reference, so it must outlive the window.
TFormAgeing::TFormAgeing(AppContext &ctx, int partnerType, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_partnerType(partnerType)
{
    setObjectName(QStringLiteral("TFormAgeing"));
    setWindowTitle(statements::ageingTitle(partnerType));
    resize(820, 520);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("LabelAgeing"));
    auto *print = new QPushButton(QStringLiteral("打印"), this);
    print->setObjectName(QStringLiteral("ButtonPrint"));
    auto *exportButton = new QPushButton(QStringLiteral("导出"), this);
    exportButton->setObjectName(QStringLiteral("ButtonExport"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("ButtonClose"));
    connect(print, &QPushButton::clicked, this, &TFormAgeing::print);
    connect(exportButton, &QPushButton::clicked, this, &TFormAgeing::exportList);
    connect(close, &QPushButton::clicked, this, &TFormAgeing::accept);

    m_model = new RowSetModel(this);
    m_grid = new FooterGrid(this);
    m_grid->setObjectName(QStringLiteral("GridAgeing"));
    m_grid->setModel(m_model);
    QTableView *view = m_grid->view();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->setAlternatingRowColors(true);
    view->setToolTip(QStringLiteral("双击查看该单位的对帐单"));
    // The row index goes straight to openStatement(), which checks its bounds.
    connect(view, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { openStatement(i.row()); });

    auto *top = new QHBoxLayout;
    top->addWidget(m_heading, 1);
    top->addWidget(print);
    top->addWidget(exportButton);
    top->addWidget(close);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(m_grid, 1);
    // Of this window's buttons only ButtonPrint matches a common name, so Ctrl+P prints; export
    // and close get no key.
    bindCommonKeys(this);
}

bool TFormAgeing::prepare()
{
    statements::AgeingRequest request;
    request.asOf = m_ctx.session.workingDate;
    request.partnerType = m_partnerType;
    // The filter and request are captured by value, so the worker reads copies rather than the
    // session.
    const OwnerFilter filter = m_ctx.session.customerFilter;
    Outcome o;
    std::optional<RowSet> rows = runReport(
        m_ctx.db, parentWidget(),
        [request, filter](Database &db, const ProgressFn &progress, Outcome &outcome) {
            return statements::ageingReport(db, filter, request, outcome, progress);
        },
        o);
    // After a failure or cancel the model still gets an empty RowSet, so the grid shows its
    // columns without rows.
    m_open = rows.has_value();
    m_rows = rows ? std::move(*rows) : RowSet{};
    m_heading->setText(QStringLiteral("截止日期：") + shownDate(request.asOf) +
                       QStringLiteral("　欠款按最早的单据先收（付）清计算"));
    m_model->setRows(m_rows, gridColumns(catalogue::ageingColumns(m_partnerType)));
    m_grid->widenToContent();
    m_grid->clearFooter();
    // The heading and columns are set before this check, so they appear even when nothing loaded.
    if (!m_open) {
        // A cancel returns false without a message; other failures are reported.
        if (!wasCancelled(o))
            m_ctx.prompt.failure(o);
        return false;
    }
    // Column 0 holds the count, e.g. 12 rows show "共12户".
    m_grid->setFooter(0, QStringLiteral("共%1户").arg(m_rows.size()));
    // Every column from 1 on is summed as Money and rounded to two decimals; a cell that is not a
    // number counts as 0.
    for (int c = 1; c < m_rows.columns.size(); ++c) {
        Money sum;
        for (const QVariantList &r : m_rows.rows)
            sum += Money::fromDouble(r.value(c).toDouble());
        m_grid->setFooter(c, amountText(sum.rounded(2)));
    }
    return true;
}

void TFormAgeing::print()
{
    if (!m_open)
        return;
    previewJob(m_ctx, this,
               catalogue::ageingPrint(m_ctx.session, m_partnerType, m_ctx.session.workingDate, m_rows));
}

void TFormAgeing::exportList()
{
    // This message also covers a window whose report failed to load.
    if (!m_open || m_rows.isEmpty()) {
        m_ctx.prompt.info(QStringLiteral("没有可以导出的记录"));
        return;
    }
    exportGrid(m_ctx, m_grid->view(), statements::ageingTitle(m_partnerType));
}

void TFormAgeing::openStatement(int row)
{
    // Guards against the -1 row of a double click outside any row.
    if (row < 0 || row >= m_rows.size())
        return;
    // The first column's text is taken as the partner's name for the statement.
    statements::printStatement(m_ctx, this, m_rows.rows[row].value(0).toString(), m_partnerType);
}

void showAgeing(AppContext &ctx, QWidget *parent, int partnerType)
{
    TFormAgeing w(ctx, partnerType, parent);
    // A failed or cancelled prepare() means the window is never shown.
    if (w.prepare())
        w.exec();
}

} // namespace th
