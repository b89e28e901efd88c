/*
 * Maps the cost method between its enum, its shown name, its command-line word and one row of the
 * Parameter table. storedMethod reads that row by its type and turns the text back into a method
 * through methodFromName, so any text other than the average's name reads as Reference.
 * setStoredMethod replaces the row and journals the change inside one transaction, reading the old
 * name first so the history entry holds both the old and the new value. Each failing step returns
 * its own outcome before the commit is reached.
 */
#include "core/costing/costmethod.h"

#include "core/db/query.h"
#include "core/history/journal.h"

namespace th::costing {

namespace {

// The set's options live in the parameter table under types of their own, far
// from the money-bill lists (1..3) and the write-off reasons (4); no list shows
// these rows. One row of this type holds the cost method's name.
constexpr int kCostMethodType = 90;

} // namespace

QStringList methodNames()
{
    return {kNameReference, kNameAverage};
}

QString methodName(CostMethod method)
{
    return method == CostMethod::Average ? kNameAverage : kNameReference;
}

CostMethod methodFromName(const QString &name)
{
    return name == kNameAverage ? CostMethod::Average : CostMethod::Reference;
}

std::optional<CostMethod> methodFromOption(const QString &word)
{
    if (word == QLatin1String("reference"))
        return CostMethod::Reference;
    if (word == QLatin1String("average"))
        return CostMethod::Average;
    return std::nullopt;
}

QString titleWithMethod(const QString &title, CostMethod method)
{
    return title + QStringLiteral("（") + methodName(method) + QStringLiteral("）");
}

CostMethod storedMethod(Database &db)
{
    Query q(db);
    const QVariant v = q.scalar(
        QStringLiteral("SELECT ParameterValue FROM Parameter WHERE ParameterType = ?"), {kCostMethodType});
    // Only the average's exact name selects Average, so empty or unknown text falls back to
    // Reference.
    return methodFromName(v.toString());
}

Outcome setStoredMethod(Database &db, CostMethod method)
{
    Transaction t(db);
    if (!t.active())
        return t.outcome();
    // The old name is read before the delete below; read after it, the journal's old value would
    // always come out as Reference.
    const QString before = methodName(storedMethod(db));
    Query q(db);
    // Deleting every row of this type before the insert leaves exactly one row, so the scalar read
    // never has to choose between duplicates.
    if (q.exec(QStringLiteral("DELETE FROM Parameter WHERE ParameterType = ?"), {kCostMethodType}) < 0)
        return q.outcome();
    if (q.exec(QStringLiteral("INSERT INTO Parameter (ParameterType, ParameterValue) VALUES (?, ?)"),
               {kCostMethodType, methodName(method)}) < 0)
        return q.outcome();
    // The journal entry is written before the commit, in the same transaction as the row change,
    // under the setting's caption.
    if (Outcome j = history::record(db, {history::kActionEdit, history::kKindSetting, kCostMethodType,
                                         kSettingCaption, QJsonObject{{kSettingCaption, before}},
                                         QJsonObject{{kSettingCaption, methodName(method)}}});
        !j)
        return j;
    if (!t.commit())
        return t.outcome();
    return Outcome::success();
}

} // namespace th::costing
