#pragma once
// An import in two steps: plan() reads the set's records and decides for every
// data row of the sheet what it would do (new, update, unchanged, skipped or
// refused, with the reason), writing nothing; apply() writes the accepted rows
// in one transaction. The rows are checked by the same rules as the editors
// (product numbers, partner and account names, prices), so an import writes
// what the windows would.
#include "core/common/outcome.h"
#include "core/common/progress.h"
#include "core/dataimport/columnmap.h"
#include "core/db/database.h"
#include "core/session/session.h"

#include <QVector>

namespace th::dataimport {

enum class RowResult { New, Update, Unchanged, Skipped, Refused };
// "新增", "更新", "不变", "跳过", "有误".
QString resultText(RowResult result);

struct PlannedRow {
    int sheetRow = 0; // the row number in the sheet
    RowResult result = RowResult::Refused;
    QString reason;      // why it is refused
    QStringList values;  // per field of the kind, as cleaned (trimmed) from the sheet
    QStringList cells;   // the sheet row as read, for saving refused rows
    qint64 existing = 0; // key of the record it matches
    ColumnValues write;  // the columns written for a new or updated row
};

struct ImportOptions {
    bool updateExisting = false; // a row matching a record updates it (else it is skipped)
};

struct ImportPlan {
    Kind kind = Kind::Products;
    QStringList header; // the sheet's header row
    QVector<PlannedRow> rows;

    int count(RowResult r) const;
    bool hasRefused() const { return count(RowResult::Refused) > 0; }
    // "新增 812 条，更新 37 条，跳过 5 条", with "，有误 N 条" when rows are refused.
    QString summary() const;
};

inline const QString kMsgNoDataRows = QStringLiteral("表格中只有标题行，没有可以导入的数据");
inline const QString kMsgHasRefused =
    QStringLiteral("有 %1 行数据有误，没有导入任何内容；请改正后重新导入，或只导入正确的行");
inline const QString kMsgNothingToWrite = QStringLiteral("没有需要写入的新数据");

// The refused rows as they were read, under the sheet's header, with the
// reason in a last column "错误原因", to be corrected and imported again.
TemplateSheet refusedSheet(const ImportPlan &plan);

// Decides every row; fails (with nothing decided) when a required column has no
// mapping, when the sheet holds no data below its header, or on a database error.
Outcome plan(Database &db, Kind kind, const SheetTable &table, const ColumnMapping &mapping,
             const ImportOptions &options, ImportPlan &out, const ProgressFn &progress = {});

// Writes the new and updated rows in one transaction: all of them or none.
// Unless `skipRefused`, a plan with a refused row writes nothing. New partners
// and accounts belong to the session's user. A cancel through `progress`
// writes nothing.
Outcome apply(Database &db, const Session &session, const ImportPlan &plan, bool skipRefused,
              const ProgressFn &progress = {});

} // namespace th::dataimport
