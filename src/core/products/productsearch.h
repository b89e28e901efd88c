#pragma once
// The four remembered product search texts (number, class, name, model 规格)
// that narrow the store cards, the stock list and both period reports.
#include "core/db/dialect.h"
#include "core/session/session.h"

#include <QString>

namespace th::products {

struct ProductSearch {
    QString serial;
    QString productClass;
    QString name;
    QString type;

    bool isEmpty() const
    {
        return serial.isEmpty() && productClass.isEmpty() && name.isEmpty() && type.isEmpty();
    }
    // " And (instr(ProductSerial, ?) > 0)" and so on for each non-empty text,
    // matched literally (quotes and percent signs are ordinary characters).
    SqlCondition condition(const Dialect &dialect, const QString &tableAlias = {}) const;
};

// The texts remembered for this run of the program (empty at start). One set per
// process state, so that the store page, the stock list and the reports agree.
ProductSearch &rememberedSearch(const Session &session);

} // namespace th::products
