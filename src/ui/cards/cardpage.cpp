#include "ui/cards/cardpage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace th {

// Placeholder until the card pages are built: an empty page with its title.
CardPage::CardPage(Kind kind, AppContext &ctx, QWidget *parent) : QWidget(parent), m_kind(kind), m_ctx(ctx)
{
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(this), 1);
}

void CardPage::setGrid(int, int) {}
void CardPage::loadPreferences() {}
void CardPage::resetPage() {}
void CardPage::reload() {}
void CardPage::applyRights(const QString &) {}
void CardPage::setMoneyKindChoice(int, bool) {}

} // namespace th
