#pragma once
// What the money report lists: the conditions of the money search, of an
// account's or a partner's "their money bills", as one value turned into bound
// SQL clauses. Empty criteria list every money bill the user may see.
#include "core/db/dialect.h"
#include "core/db/query.h"

#include <QDate>
#include <QStringList>
#include <optional>

namespace th::money {

struct MoneyCriteria {
    // Business dates, both days included; invalid dates leave the period open.
    QDate from;
    QDate to;
    // Amount without sign strictly above / below.
    std::optional<double> amountAbove;
    std::optional<double> amountBelow;
    qint64 account = 0;   // one account by key (the account window); 0 = any
    QStringList accounts; // account names (the search's list); empty = any
    QString partnerExact; // MoneyUser equal to it (the partner window)
    QString partner;      // MoneyUser contains it
    QString clerk;        // MoneyPower contains it
    QString reason;       // MoneyReason equal; empty = "所有"
    QString type;         // MoneyType equal
    QString token;        // MoneyToken equal
    QString remark;       // MoneyRemark contains it
    QString serial;       // MoneySerial contains it
    enum Kind { AllKinds = 0, Receipts = 1, Payments = 2 };
    int kind = AllKinds; // receipts: MoneySum > 0; payments: MoneySum < 0

    // " And (...)" clauses over MoneyTable joined to Account; values appended to `binds`.
    QString sql(const Dialect &dialect, Binds &binds) const;

    // One account's money bills: of the month or the year of `day`, or all.
    enum class Span { Month, Year, All };
    static MoneyCriteria forAccount(qint64 accountIndex, Span span, const QDate &day);
    // One partner's money bills (by name): of the month of `day`, or all.
    static MoneyCriteria forPartner(const QString &name, bool thisMonthOnly, const QDate &day);

    bool operator==(const MoneyCriteria &) const = default;
};

} // namespace th::money
