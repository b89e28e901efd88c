#pragma once
// The partner search: texts that narrow every partner list (cards, the bill
// editors' partner boxes, the money search) through the customer owner filter.
#include "core/db/dialect.h"
#include "core/session/session.h"

#include <QString>

namespace th::partners {

struct PartnerSearch {
    QString region; // whole text
    QString name;   // the others: any part
    QString contact;
    QString handPhone;
    QString phone;
    QString fax;
    QString email;
    QString address;
    QString remark;

    bool isEmpty() const;
    // "CustomerRegion = ? And (instr(CustomerName, ?) > 0) ..." for each non-empty
    // text, literally matched; empty when every text is.
    SqlCondition condition(const Dialect &dialect) const;
};

// The texts typed last time in this run (empty at start), kept for the next showing.
PartnerSearch &rememberedPartnerSearch(const Session &session);

// Puts the customer owner filter back to its sign-in value and narrows it by the search.
void applyPartnerSearch(Session &session, const Dialect &dialect, const PartnerSearch &search);

} // namespace th::partners
