/*
 * The low-stock warning window. prepare runs the stockWarning query for the session's working date
 * through runReport, keeps the rows and shows them read-only with the "warning" column set. print
 * builds a preview job from those same rows. prepare must run before exec; m_open records whether
 * the query succeeded, so print does nothing after a failure.
 */
#include "ui/products/tformproduct3.h"

#include "core/products/productservice.h"
#include "report/catalogue/productreports.h"
#include "ui/shared/catalogueview.h"
#include "ui/shared/reportrunner.h"
#include "ui/shared/rowsetmodel.h"
#include "ui/shared/shortcutkeys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace th {

TFormProduct3::TFormProduct3(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormProduct3"));
    setWindowTitle(QStringLiteral("《塔利进销存》库存报警"));
    resize(760, 460);
    auto *line = new QLabel(QStringLiteral("低库存报警：以下货品库存量低，请及时处理"), this);
    line->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto *print = new QPushButton(QStringLiteral("打印"), this);
    print->setObjectName(QStringLiteral("ButtonPrint"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("ButtonClose"));
    connect(print, &QPushButton::clicked, this, &TFormProduct3::print);
    connect(close, &QPushButton::clicked, this, &TFormProduct3::accept);
    m_model = new RowSetModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("GridWarning"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->setAlternatingRowColors(true);
    auto *top = new QHBoxLayout;
    top->addWidget(line, 1);
    top->addWidget(print);
    top->addWidget(close);
    auto *l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(m_grid, 1);
    bindCommonKeys(this);
}

bool TFormProduct3::prepare()
{
    Outcome o;
    const QDate day = m_ctx.session.workingDate;
    std::optional<RowSet> rows = runReport(
        m_ctx.db, parentWidget(),
        [day](Database &db, const ProgressFn &progress, Outcome &outcome) {
            return products::stockWarning(db, day, outcome, progress);
        },
        o);
    // An empty optional means the query failed or was cancelled; o tells which.
    m_open = rows.has_value();
    m_rows = rows ? std::move(*rows) : RowSet{};
    // The grid is reset even on failure, so no rows from an earlier prepare remain.
    m_model->setRows(m_rows, gridColumns(QStringLiteral("warning")));
    m_grid->resizeColumnsToContents();
    if (!m_open) {
        // A cancelled run ends quietly; any other failure is reported.
        if (!wasCancelled(o))
            m_ctx.prompt.failure(o);
        return false;
    }
    return true;
}

void TFormProduct3::print()
{
    // Without a successful prepare there are no rows to print.
    if (!m_open)
        return;
    previewJob(m_ctx, this, catalogue::stockWarningJob(m_ctx.session, m_rows));
}

} // namespace th
