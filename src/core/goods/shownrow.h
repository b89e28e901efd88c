#pragma once
// A goods bill and its lines as the bill window shows them, for the change
// journal: a bill keeps its total and deposit, and a line its quantity, with
// the sign its kind stores them with (a sale's quantities are negative, a
// purchase's total is); the window shows them without, except on a stock
// adjustment, where the sign tells a loss from a gain.
#include "core/goods/goodsbill.h"

#include <QJsonObject>
#include <QString>

namespace th::goods {

namespace shown {

inline void flip(QJsonObject &row, const QString &field, int sign)
{
    const auto it = row.find(field);
    if (sign < 0 && it != row.end() && it.value().isDouble())
        *it = -it.value().toDouble() + 0.0;
}

} // namespace shown

// The stored Bill row `row` (which names its kind) as the window shows it.
inline QJsonObject shownBill(QJsonObject row)
{
    const QString kind = row.value(QStringLiteral("BillKind")).toString();
    const int sign = isAdjustment(kind) ? 1 : kindSign(kind);
    shown::flip(row, QStringLiteral("BillSum"), sign);
    shown::flip(row, QStringLiteral("BillMoney"), sign);
    return row;
}

// The stored Store row `row` of a bill of `kind` as the window shows it.
inline QJsonObject shownLine(const QString &kind, QJsonObject row)
{
    shown::flip(row, QStringLiteral("StoreNumber"), quantitySign(kind));
    return row;
}

} // namespace th::goods
