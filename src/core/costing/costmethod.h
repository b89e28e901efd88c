#pragma once
// The cost method of an account set ("成本计价方式"): every cost, profit and stock
// value figure is taken either at each product's reference purchase price
// (ProductPriceIn, the default) or at the moving weighted average of its
// purchases (see averagecost.h). The choice is kept in the set itself.
#include "core/common/outcome.h"
#include "core/db/database.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace th::costing {

enum class CostMethod { Reference, Average };

inline const QString kSettingCaption = QStringLiteral("成本计价方式");
inline const QString kNameReference = QStringLiteral("参考进价");
inline const QString kNameAverage = QStringLiteral("移动加权平均");

// The setting's box items, in order (Reference first).
QStringList methodNames();
QString methodName(CostMethod method);
// The box text back to the method; Reference for any other text.
CostMethod methodFromName(const QString &name);
// The command line's word ("reference" or "average"); none for anything else.
std::optional<CostMethod> methodFromOption(const QString &word);

// A report title with the method it was costed by: "销售利润（移动加权平均）".
QString titleWithMethod(const QString &title, CostMethod method);

// The set's cost method; Reference when none was chosen or it cannot be read.
CostMethod storedMethod(Database &db);
// Keeps `method` as the set's cost method (one transaction).
Outcome setStoredMethod(Database &db, CostMethod method);

} // namespace th::costing
