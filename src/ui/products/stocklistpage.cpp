#include "ui/products/stocklistpage.h"

namespace th {

StockListPage::StockListPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx) {}
void StockListPage::reload() {}
void StockListPage::applyRights(const QString &) {}

} // namespace th
