/*
 * Lays a compiled template out in two passes. The first pass runs the whole report, placing
 * nothing and recording a PageStart snapshot each time a page begins. Later, any single page is
 * rebuilt by restoring its snapshot and running the same state machine until the page ends, which
 * is signalled by throwing PageDone. The total page count is written into texts only after
 * placement, through a private-use mark. PageSource keeps the Layouter and the last six placed
 * pages behind a mutex; PageList reaches pages through it, and layoutReport ties these together
 * into a Document.
 */
#include "report/reportlayout.h"

#include "core/common/numbers.h"
#include "report/bandgrowth.h"
#include "report/barcodesymbol.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

namespace th::report {

namespace {

// [TotalPages] writes this mark while a page is evaluated. place() swaps it for the count, which
// is only known once the measuring pass has ended.
const QChar kTotalPagesMark(0xE000);
// The least room (mm) at a page's end that a grown band is cut into.
constexpr double kLeastCut = 4;

enum class AggKind { Sum, Count, Avg, Max, Min };

// Sums run in Money so a column of cents totals exactly. Max and min start at the infinities so
// that the first value replaces them.
struct Acc {
    Money sum; // exact: a total of cents prints as the cards show it
    qint64 count = 0;
    double max = -std::numeric_limits<double>::infinity();
    double min = std::numeric_limits<double>::infinity();

    // When counting, every row counts whatever its value. Otherwise a cell that does not parse as
    // a number is skipped entirely, including from count. Cells "2", "", "4" give count 2, sum 6
    // and Avg 3.
    void add(const QVariant &v, bool counting)
    {
        if (counting) {
            ++count;
            return;
        }
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            return;
        sum += Money::fromDouble(d);
        ++count;
        max = std::max(max, d);
        min = std::min(min, d);
    }
    QVariant result(AggKind k) const
    {
        switch (k) {
        case AggKind::Sum:
            // Adding 0.0 turns a negative zero into positive zero.
            return sum.toDouble() + 0.0;
        case AggKind::Count:
            return count;
        case AggKind::Avg:
            // Avg of no values is 0. Max and Min of no values give an invalid variant, which
            // formatValue prints as empty.
            return count ? QVariant(sum.toDouble() / double(count)) : QVariant(0.0);
        case AggKind::Max:
            return count ? QVariant(max) : QVariant();
        case AggKind::Min:
            return count ? QVariant(min) : QVariant();
        }
        return {};
    }
};

// One entry per aggregate written in the template. Expr::agg indexes it, and the report, page and
// group accumulator vectors all use the same index.
struct AggDef {
    AggKind kind = AggKind::Sum;
    int set = -1;    // data set
    int column = -1; // -1 for a row count
};

// One compiled piece of a text: literal text, a field, a fixed value, an aggregate or a page or
// line keyword.
struct Expr {
    enum Kind { Literal, Field, Value, Aggregate, PageNo, TotalPages, LineNo };
    Kind kind = Literal;
    QString text;
    int set = -1, column = -1;
    QVariant value;
    int agg = -1;
    int fixedRow = -1; // "Set.Column@2": always that row of the set
    QString format;    // written after "|" inside the brackets; overrides the item's
};

struct CompiledItem {
    const Item *item = nullptr;
    QList<Expr> parts;
    QList<Expr> symbologyParts; // barcode: symbology="[Column]" read per row
    QString imagePath;
};

struct CompiledBand {
    const Band *band = nullptr;
    QList<CompiledItem> items;
    // Compiled from groupBy. groupKey() reads it as a field, or otherwise as its fixed value.
    Expr groupKey;
    QList<Expr> printIf; // empty: always printed
};

// Chooses which accumulators an aggregate over the master set reads. Aggregates over any other set
// always read the report totals.
enum class Scope { Report, Page, Group };

// Where the layout stands: skipped cells of a label sheet, the master rows (each
// row a run of steps: group heads, the row, its sums, group feet), the blank
// lines of a bill, the summary.
enum class Phase { Skip, Rows, Blanks, Summary, Done };
// Position in drive()'s state machine. It is saved in each PageStart so placing a page can begin
// mid-report.
struct Cursor {
    Phase phase = Phase::Skip;
    int index = 0; // cell, row or blank line
    int step = 0;  // step within a master row
};

// What the layout knew when a page began: enough to place that page again alone.
struct PageStart {
    Cursor at;                      // the step under way
    // True for every page except the first. drive() then hands this start to the first step it
    // runs, so the interrupted step goes on instead of running again from the top.
    bool midStep = false;           // the page began inside that step
    // The rest of a band cut at the previous page's end. It is placed first on this page in place
    // of a fresh fill.
    std::optional<BandRun> pending; // a band cut at the last page's end, or moved whole
    std::vector<Acc> groupAcc;
    QList<const void *> openGroups;
    bool columnHeaderDone = false;
    bool inData = false;
    double dataGrowth = 0;
    int row = -1;
    int col = 0;
    int blankEnd = 0;
};

// Thrown when the page being placed is full: the layout stops there.
struct PageDone {};

// Runs once to measure (run) and then on demand per page (place). Both use the same members and
// the same drive(). m_measuring picks whether bands only advance the height or are placed into
// m_out.
class Layouter {
public:
    Layouter(const Template &t, const QList<DataSet> &sets, const Variables &vars, int skipCells)
        : m_t(t), m_sets(sets), m_vars(vars), m_skipCells(skipCells)
    {
    }

    // Compiles the template and finds every page break: the pages' items are
    // measured, not kept. `doc` gets the title, page setup and notes.
    Outcome run(Document &doc)
    {
        // The page setup is copied because an auto-height (roll) page changes its height at the
        // end of drive().
        m_pageSetup = m_t.page;
        if (Outcome o = chooseMaster(); !o)
            return o;
        for (const Band &b : m_t.bands) {
            CompiledBand cb;
            cb.band = &b;
            // A group key or condition that fails to compile stops the run with the fault that
            // fail() stored in m_fault.
            if (!b.groupBy.isEmpty() && !compileExpr(b.groupBy, b.line, cb.groupKey))
                return m_fault;
            if (!b.printIf.isEmpty()) {
                QList<TextPart> parts;
                splitExpressions(b.printIf, parts);
                if (!compileParts(parts, b.line, cb.printIf))
                    return m_fault;
            }
            for (const Item &it : b.items) {
                CompiledItem ci;
                ci.item = &it;
                if (it.kind == Item::Text || it.kind == Item::Barcode) {
                    QList<TextPart> parts;
                    splitExpressions(it.content, parts);
                    if (!compileParts(parts, it.line, ci.parts))
                        return m_fault;
                    // A symbology written as "[...]" is compiled like text and read per row. A
                    // plain symbology stays as written in the item.
                    if (it.kind == Item::Barcode && it.symbology.startsWith(QLatin1Char('['))) {
                        splitExpressions(it.symbology, parts);
                        if (!compileParts(parts, it.line, ci.symbologyParts))
                            return m_fault;
                    }
                } else if (imageFromValue(it)) {
                    QList<TextPart> parts;
                    splitExpressions(it.content, parts);
                    if (!compileParts(parts, it.line, ci.parts))
                        return m_fault;
                } else if (it.kind == Item::Image) {
                    // A fixed image file must exist when the template is compiled, or the whole
                    // run fails.
                    ci.imagePath = findImage(it.content);
                    if (ci.imagePath.isEmpty())
                        return fail(it.line, QStringLiteral("图片“%1”找不到").arg(it.content));
                }
                cb.items << ci;
            }
            m_bands << cb;
        }
        // Totals come first because print conditions and image values may read them. Bands are
        // dropped before collectBands takes pointers into m_bands, since removing elements
        // afterwards could leave those pointers dangling.
        computeReportTotals();
        dropUnprinted();
        collectBands();
        m_measuring = true;
        // m_inData starts true only when there is a data band, so the column header is placed on
        // the first page.
        m_inData = m_data != nullptr;
        m_row = -1;
        // [Line] prints only for real rows. The blank lines that follow have indexes at or past
        // this limit.
        m_lineLimit = masterRows();
        startPage();
        drive(nullptr);
        m_measuring = false;
        doc.title = m_t.title;
        doc.page = m_pageSetup;
        doc.notes = m_notes;
        return Outcome::success();
    }

    // One start is recorded per page begun, so this count is the page count.
    int pageCount() const { return int(m_starts.size()); }

    // Places the items of page `index` (from 0) from what its start recorded.
    Page place(int index)
    {
        // Restores everything the page's start recorded, so that placing does not depend on which
        // pages were placed before.
        const PageStart &s = m_starts.at(index);
        m_cursor = s.at;
        m_groupAcc = s.groupAcc;
        m_openGroups.clear();
        for (const void *g : s.openGroups)
            m_openGroups << static_cast<const CompiledBand *>(g);
        m_columnHeaderDone = s.columnHeaderDone;
        m_inData = s.inData;
        m_dataGrowth = s.dataGrowth;
        m_row = s.row;
        m_col = s.col;
        m_colX = 0;
        m_blankEnd = s.blankEnd;
        // startPage() increments this, so it becomes the 1-based number of page index.
        m_pageNo = index;
        m_out = Page{};
        // Every page except the last stops when breakPage throws PageDone. The last page stops at
        // the Done phase.
        try {
            startPage();
            drive(s.midStep ? &s : nullptr);
        } catch (const PageDone &) {
        }
        // The page count is known since the breaks were found.
        const QString total = QString::number(pageCount());
        // The mark is replaced only in texts; barcodes keep it as written.
        for (PlacedItem &pi : m_out.items)
            if (pi.kind == Item::Text && pi.text.contains(kTotalPagesMark))
                pi.text.replace(kTotalPagesMark, total);
        return std::move(m_out);
    }

private:
    bool compileParts(const QList<TextPart> &parts, int line, QList<Expr> &out)
    {
        for (const TextPart &p : parts) {
            Expr e;
            if (!p.isExpression)
                e.text = p.text;
            else if (!compileExpr(p.text, line, e))
                return false;
            out << e;
        }
        return true;
    }

    // Stores the fault in m_fault as well as returning it. Callers that return bool rely on
    // m_fault holding the message.
    Outcome fail(int line, const QString &fault)
    {
        m_fault = Outcome::fail(QStringLiteral("报表模板“%1”第 %2 行：%3")
                                    .arg(QFileInfo(m_t.fileName).fileName())
                                    .arg(line)
                                    .arg(fault));
        return m_fault;
    }

    // Names match case-insensitively, and the first match wins.
    int findSet(const QString &name) const
    {
        for (int i = 0; i < m_sets.size(); ++i)
            if (m_sets[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // With no data band, m_master stays -1 and there are no rows. A data band naming no set uses
    // the first set, if any. A name that is not supplied fails unless exactly one set was given.
    Outcome chooseMaster()
    {
        const Band *data = m_t.band(BandKind::Data);
        if (!data)
            return Outcome::success();
        if (data->dataSet.isEmpty()) {
            m_master = m_sets.isEmpty() ? -1 : 0;
            return Outcome::success();
        }
        m_master = findSet(data->dataSet);
        if (m_master < 0 && m_sets.size() == 1)
            m_master = 0; // a caller with one set need not know the template's name for it
        if (m_master < 0)
            return fail(data->line, QStringLiteral("数据集“%1”没有提供").arg(data->dataSet));
        return Outcome::success();
    }

    // "Set.Column" must resolve, or a fault naming the set or column is recorded. The data band's
    // own set name also reaches the master even when the caller gave that set another name. A bare
    // column is searched in the master first, then in each set in order. If none has it, false is
    // returned without a fault so the caller can word its own.
    bool resolveField(const QString &name, int line, int &set, int &column)
    {
        const int dot = int(name.indexOf(QLatin1Char('.')));
        if (dot > 0) {
            const QString setName = name.left(dot).trimmed();
            const QString col = name.mid(dot + 1).trimmed();
            set = findSet(setName);
            if (set < 0 && m_master >= 0 && m_t.band(BandKind::Data) &&
                m_t.band(BandKind::Data)->dataSet.compare(setName, Qt::CaseInsensitive) == 0)
                set = m_master;
            if (set < 0) {
                fail(line, QStringLiteral("数据集“%1”没有提供").arg(setName));
                return false;
            }
            column = m_sets[set].rows.columnIndex(col);
            if (column < 0) {
                fail(line, QStringLiteral("数据集“%1”中没有列“%2”").arg(setName, col));
                return false;
            }
            return true;
        }
        if (m_master >= 0 && (column = m_sets[m_master].rows.columnIndex(name)) >= 0) {
            set = m_master;
            return true;
        }
        for (int i = 0; i < m_sets.size(); ++i)
            if ((column = m_sets[i].rows.columnIndex(name)) >= 0) {
                set = i;
                return true;
            }
        return false;
    }

    // Text after the last "|" is the format. Then it tries, in order: the page, totalpages and
    // line keywords; a variable by case-insensitive name (so a variable named "date" wins over
    // today's date); date and time; a function call; and finally a field, with an optional "@n"
    // row.
    bool compileExpr(const QString &written, int line, Expr &e)
    {
        static const QRegularExpression call(QStringLiteral("^(\\w+)\\s*\\((.*)\\)$"));
        const int bar = int(written.lastIndexOf(QLatin1Char('|')));
        const QString text = bar >= 0 ? written.left(bar).trimmed() : written;
        if (bar >= 0)
            e.format = written.mid(bar + 1).trimmed();
        e.text = text;
        const QString lower = text.toLower();
        if (lower == QLatin1String("page")) {
            e.kind = Expr::PageNo;
            return true;
        }
        if (lower == QLatin1String("totalpages")) {
            e.kind = Expr::TotalPages;
            return true;
        }
        if (lower == QLatin1String("line")) {
            e.kind = Expr::LineNo;
            return true;
        }
        for (auto it = m_vars.cbegin(); it != m_vars.cend(); ++it)
            if (it.key().compare(text, Qt::CaseInsensitive) == 0) {
                e.kind = Expr::Value;
                e.value = it.value();
                return true;
            }
        // Date and time are read once, at compile time. The date stays a QDate so the item's
        // format applies, while the time is already text.
        if (lower == QLatin1String("date") || lower == QLatin1String("time")) {
            e.kind = Expr::Value;
            e.value = lower == QLatin1String("date")
                          ? QVariant(QDate::currentDate())
                          : QVariant(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
            return true;
        }
        const QRegularExpressionMatch m = call.match(text);
        if (m.hasMatch()) {
            const QString fn = m.captured(1).toLower();
            const QString arg = m.captured(2).trimmed();
            AggDef def;
            if (fn == QLatin1String("sum"))
                def.kind = AggKind::Sum;
            else if (fn == QLatin1String("count"))
                def.kind = AggKind::Count;
            else if (fn == QLatin1String("avg"))
                def.kind = AggKind::Avg;
            else if (fn == QLatin1String("max"))
                def.kind = AggKind::Max;
            else if (fn == QLatin1String("min"))
                def.kind = AggKind::Min;
            else {
                fail(line,
                     QStringLiteral("不认识的函数“%1”，可用 Sum、Count、Avg、Max、Min").arg(m.captured(1)));
                return false;
            }
            // Count with nothing, a set name, or a bare word without a dot counts rows. A bare
            // word naming no set counts the master rows. Count(Set.Column) goes to resolveField
            // and counts only that column's numeric cells.
            if (def.kind == AggKind::Count &&
                (arg.isEmpty() || findSet(arg) >= 0 || !arg.contains(QLatin1Char('.')))) {
                def.set = arg.isEmpty() ? m_master : findSet(arg);
                if (def.set < 0 && !arg.isEmpty() && m_master >= 0)
                    def.set = m_master;
                if (def.set < 0) {
                    fail(line, QStringLiteral("Count 没有可数的数据集"));
                    return false;
                }
            } else {
                if (arg.isEmpty() || !resolveField(arg, line, def.set, def.column)) {
                    // Writes the general message only when resolveField left no fault of its own.
                    if (m_fault.ok)
                        fail(line,
                             QStringLiteral("%1 的括号里应写数据列，“%2”不是数据列").arg(m.captured(1), arg));
                    return false;
                }
            }
            e.kind = Expr::Aggregate;
            e.agg = int(m_aggs.size());
            m_aggs << def;
            return true;
        }
        // Cleared so the check below sees only a fault raised while resolving this field.
        m_fault = Outcome::success();
        QString field = text;
        // "@n" is taken only after a dotted name and is 1-based. "Orders.Total@2" reads row index
        // 1, and "@0" fails.
        static const QRegularExpression rowSuffix(QStringLiteral("^(.*\\..*)@(\\d+)$"));
        if (const QRegularExpressionMatch rm = rowSuffix.match(text); rm.hasMatch()) {
            field = rm.captured(1).trimmed();
            e.fixedRow = rm.captured(2).toInt() - 1;
            if (e.fixedRow < 0) {
                fail(line, QStringLiteral("“%1”的行号要从 1 开始").arg(text));
                return false;
            }
        }
        if (resolveField(field, line, e.set, e.column)) {
            e.kind = Expr::Field;
            return true;
        }
        if (m_fault.ok)
            fail(line, QStringLiteral("未知变量“%1”").arg(text));
        return false;
    }

    QString findImage(const QString &file) const { return imagePathFor(m_t.fileName, file); }

    // Bands whose condition is blank and pictures handed over as values that are
    // blank or missing take no part in the report; both are worked out once, from
    // the variables, the first rows and the report's totals. A picture's value
    // names a file under the program folder, never a path out of it.
    void dropUnprinted()
    {
        // A default Item gives conditions and image values no item format. They are evaluated at
        // report scope before any row is current, so master fields read empty, fields of other
        // sets read their first row, and aggregates read report totals.
        static const Item plain;
        CompiledItem condition;
        condition.item = &plain;
        m_bands.removeIf([&](const CompiledBand &cb) {
            return !cb.printIf.isEmpty() &&
                   evaluate(condition, cb.printIf, Scope::Report).trimmed().isEmpty();
        });
        for (CompiledBand &cb : m_bands) {
            for (CompiledItem &ci : cb.items) {
                if (!imageFromValue(*ci.item))
                    continue;
                const QString file = evaluate(condition, ci.parts, Scope::Report).trimmed();
                // A value is kept only when it is a relative path with no ".." segment. An
                // absolute path or one that climbs out leaves the path empty, and the item is then
                // removed.
                const bool inside =
                    !file.isEmpty() && QDir::isRelativePath(file) &&
                    !QDir::fromNativeSeparators(file).split(QLatin1Char('/')).contains(QLatin1String(".."));
                ci.imagePath = inside ? findImage(file) : QString();
            }
            cb.items.removeIf(
                [](const CompiledItem &ci) { return imageFromValue(*ci.item) && ci.imagePath.isEmpty(); });
        }
    }

    // Report totals are added up once, over every row of each aggregate's set. Page and group
    // totals start empty and are filled row by row as the layout runs.
    void computeReportTotals()
    {
        m_reportAcc.assign(m_aggs.size(), Acc{});
        for (int a = 0; a < m_aggs.size(); ++a) {
            const AggDef &d = m_aggs[a];
            const RowSet &rs = m_sets[d.set].rows;
            for (int r = 0; r < rs.size(); ++r)
                m_reportAcc[a].add(d.column >= 0 ? rs.cell(r, d.column) : QVariant(), d.column < 0);
        }
        m_pageAcc.assign(m_aggs.size(), Acc{});
        m_groupAcc.assign(m_aggs.size(), Acc{});
    }

    // A fixed row wins. The master set follows the current row and gives nothing outside
    // 0..rows-1, while any other set always reads its first row. A row past the end gives an
    // invalid variant, which prints as empty.
    QVariant fieldValue(int set, int column, int fixedRow = -1) const
    {
        const RowSet &rs = m_sets[set].rows;
        int row = 0;
        if (fixedRow >= 0) {
            row = fixedRow;
        } else if (set == m_master) {
            if (m_row < 0 || m_row >= rs.size())
                return {};
            row = m_row;
        }
        if (row >= rs.size())
            return {};
        return rs.cell(row, column);
    }

    QString evaluate(const CompiledItem &ci, Scope scope) const { return evaluate(ci, ci.parts, scope); }

    // Builds the text piece by piece. A format after "|" wins; otherwise a Count prints as a plain
    // integer, ignoring the item's format; any other value uses the item's format.
    QString evaluate(const CompiledItem &ci, const QList<Expr> &parts, Scope scope) const
    {
        QString out;
        for (const Expr &e : parts) {
            QVariant v;
            switch (e.kind) {
            case Expr::Literal:
                out += e.text;
                continue;
            case Expr::PageNo:
                out += QString::number(m_pageNo);
                continue;
            case Expr::TotalPages:
                out += kTotalPagesMark;
                continue;
            case Expr::LineNo:
                // m_row is -1 outside the rows and at or past the limit on blank lines, so [Line]
                // prints nothing there.
                if (m_row >= 0 && m_row < m_lineLimit)
                    out += QString::number(m_row + 1);
                continue;
            case Expr::Value:
                v = e.value;
                break;
            case Expr::Field:
                v = fieldValue(e.set, e.column, e.fixedRow);
                break;
            case Expr::Aggregate: {
                const bool master = m_aggs[e.agg].set == m_master;
                // Aggregates over the master read page, group or report totals by scope. Report
                // scope, and any other set, read the report totals.
                const std::vector<Acc> &accs = !master                 ? m_reportAcc
                                               : scope == Scope::Page  ? m_pageAcc
                                               : scope == Scope::Group ? m_groupAcc
                                                                       : m_reportAcc;
                v = accs[e.agg].result(m_aggs[e.agg].kind);
                break;
            }
            }
            if (!e.format.isEmpty())
                out += formatValue(v, e.format);
            else if (e.kind == Expr::Aggregate && m_aggs[e.agg].kind == AggKind::Count)
                out += v.toString();
            else
                out += formatValue(v, ci.item->format);
        }
        return out;
    }

    // Fills the band's items, placed from the band's top edge; auto-height texts grow.
    // While the breaks are measured only the texts that decide a height or a note
    // are filled, unless `whole`.
    BandRun fill(const CompiledBand &cb, Scope scope, bool whole = false) const
    {
        BandRun run;
        run.height = cb.band->height;
        const double x0 = m_t.page.left + m_colX;
        for (const CompiledItem &ci : cb.items) {
            const Item &it = *ci.item;
            PlacedItem p = placedFrom(it, QPointF(x0, 0));
            if (it.kind == Item::Barcode ||
                (it.kind == Item::Text && (!m_measuring || whole || it.autoHeight)))
                p.text = evaluate(ci, scope);
            if (it.kind == Item::Barcode) {
                if (!ci.symbologyParts.isEmpty())
                    p.symbology = evaluate(ci, ci.symbologyParts, scope).toLower();
                // A value no scanner could read prints nothing; the preview says why.
                if (Outcome o = checkSymbol(p.symbology, p.text); !o)
                    p.fault = o.message;
            } else if (it.kind == Item::Image)
                p.text = ci.imagePath;
            run.items << p;
        }
        // The page footer keeps its height: the page's room is measured with it.
        if (cb.band->kind != BandKind::PageFooter && cb.band->columns <= 1)
            growBand(run);
        return run;
    }

    // While measuring, only the height moves on and barcode faults are noted with the page number.
    // While placing, items are moved down to m_y and kept.
    void emitBand(const BandRun &run, BandKind kind)
    {
        if (m_measuring) {
            for (const PlacedItem &p : run.items)
                if (!p.fault.isEmpty())
                    m_notes << QStringLiteral("第 %1 页：%2").arg(m_pageNo).arg(p.fault);
            m_y += run.height;
            return;
        }
        m_out.bands << PlacedBand{kind, m_y, run.height};
        for (PlacedItem p : run.items) {
            p.box.translate(0, m_y);
            p.from.ry() += m_y;
            p.to.ry() += m_y;
            m_out.items << p;
        }
        m_y += run.height;
    }

    void place(const CompiledBand &cb, Scope scope) { emitBand(fill(cb, scope), cb.band->kind); }

    // m_pageNo is the 1-based number of the page under way. The footer is left off page 1 unless
    // the band asks for the first page.
    bool footerOnThisPage() const { return m_pageFooter && (m_pageNo > 1 || m_pageFooter->band->firstPage); }

    // Lowest y a band may reach. With a page height of 297, a bottom margin of 10 and a 15 mm
    // footer, it is 272.
    double limit() const
    {
        return m_t.page.height - m_t.page.bottom - (footerOnThisPage() ? m_pageFooter->band->height : 0);
    }

    // The start is recorded before m_pageNo moves on, so it holds the state at the break. m_fresh
    // marks where content begins under the repeated heads; put() does not break a page that has
    // nothing below that point.
    void startPage()
    {
        if (m_measuring)
            recordStart();
        ++m_pageNo;
        m_y = m_t.page.top;
        m_pageAcc.assign(m_aggs.size(), Acc{});
        const bool first = m_pageNo == 1;
        if (m_title && (first || m_title->band->everyPage))
            place(*m_title, Scope::Report);
        if (m_pageHeader && (!first || m_pageHeader->band->firstPage))
            place(*m_pageHeader, Scope::Page);
        // The column header comes only while rows are being laid out: once, or on every page if
        // the band asks.
        if (m_inData && m_columnHeader && (!m_columnHeaderDone || m_columnHeader->band->everyPage)) {
            place(*m_columnHeader, Scope::Report);
            m_columnHeaderDone = true;
        }
        // A group that goes on over the page break repeats its head.
        if (m_inData)
            for (const CompiledBand *g : std::as_const(m_openGroups))
                if (g->band->everyPage)
                    place(*g, Scope::Group);
        m_fresh = m_y;
    }

    // On a fixed page the footer is pushed down to its place above the bottom margin.
    void finishPage()
    {
        if (footerOnThisPage()) {
            // A roll has no bottom: the footer follows the content.
            if (!m_t.page.autoHeight)
                m_y = limit();
            place(*m_pageFooter, Scope::Page);
        }
    }

    void recordStart()
    {
        PageStart s;
        s.at = m_cursor;
        // m_pageNo is still 0 only at the very first start.
        s.midStep = m_pageNo > 0;
        // m_pending is set only for the length of breakPage(), so the run it points to outlives
        // this copy.
        if (m_pending)
            s.pending = *m_pending;
        s.groupAcc = m_groupAcc;
        for (const CompiledBand *g : std::as_const(m_openGroups))
            s.openGroups << g;
        s.columnHeaderDone = m_columnHeaderDone;
        s.inData = m_inData;
        s.dataGrowth = m_dataGrowth;
        s.row = m_row;
        s.col = m_col;
        s.blankEnd = m_blankEnd;
        m_starts.push_back(std::move(s));
    }

    // Ends this page and begins the next; `pending` is what goes on at its top.
    // Placing one page stops here.
    void breakPage(const BandRun *pending = nullptr)
    {
        finishPage();
        if (!m_measuring)
            throw PageDone{};
        m_pending = pending;
        startPage();
        m_pending = nullptr;
    }

    // Places a band, on a new page when it does not fit on this one. Only a band
    // grown past its drawn height is cut at the page's end, and not when it keeps
    // together; a band taller than a whole page is cut wherever it lands.
    // `resume` goes on with a band that began a page.
    void put(const CompiledBand &cb, Scope scope, const PageStart *resume = nullptr)
    {
        BandRun run;
        if (resume) {
            // A resumed band goes on with the part left over from the cut, or is filled again when
            // it was moved whole.
            run = resume->pending ? *resume->pending : fill(cb, scope);
        } else {
            run = fill(cb, scope);
            if (cb.band->kind == BandKind::Data)
                m_dataGrowth += run.height - cb.band->height;
            const bool cuttable = run.grew && !cb.band->keepTogether;
            // A band that cannot be cut and does not fit moves to a new page, unless the page
            // holds nothing yet below its heads.
            if (m_y + run.height > limit() + 1e-6 && m_y > m_fresh + 1e-6 && !cuttable) {
                breakPage();
                run = fill(cb, scope); // [Page] and the page's sums read anew
            }
        }
        // A band that goes on over the break is kept whole with its texts.
        if (m_measuring && run.grew && m_y + run.height > limit() + 1e-6)
            run = fill(cb, scope, true);
        while (run.grew && m_y + run.height > limit() + 1e-6) {
            const double room = limit() - m_y;
            const bool fresh = m_y <= m_fresh + 1e-6;
            // With less than 4 mm left below content, the whole band goes on to the next page
            // instead of being cut.
            if (room < kLeastCut && !fresh) {
                breakPage(&run); // a sliver of a page is not worth a cut
                continue;
            }
            // A fresh page with no room at all cannot help, so the band is placed whole.
            if (room <= 1e-6)
                break; // no room on an empty page: nothing more to gain
            // run keeps the part that fits into room, and rest goes on at the top of the next
            // page.
            BandRun rest = cutBand(run, std::max(0.0, room));
            emitBand(run, cb.band->kind);
            breakPage(&rest);
            run = rest;
        }
        emitBand(run, cb.band->kind);
    }

    // A data band with several columns fills a row of cells across before it
    // goes down (labels on a sheet); `draw` false leaves the cell empty.
    void putCell(const CompiledBand &cb, bool draw, const PageStart *resume = nullptr)
    {
        const int n = cb.band->columns;
        // A single-column band with draw false still goes through the cell path, so a skipped cell
        // leaves a blank row of the band's height.
        if (n <= 1 && draw) {
            put(cb, Scope::Report, resume);
            return;
        }
        // A page break is checked only at the start of a row of cells.
        if (!resume && m_col == 0 && m_y + cb.band->height > limit() + 1e-6 && m_y > m_fresh + 1e-6)
            breakPage();
        const double usable = m_t.page.width - m_t.page.left - m_t.page.right;
        // With no column width set, the usable width is shared. For 190 mm over 3 columns, each
        // cell is 63.33 mm.
        const double step = cb.band->columnWidth > 0 ? cb.band->columnWidth : usable / n;
        const double y = m_y;
        if (draw) {
            m_colX = m_col * step;
            place(cb, Scope::Report);
            m_colX = 0;
        }
        // The y is held until the row of cells is full, then moves down one band height.
        if (++m_col < n) {
            m_y = y;
        } else {
            m_col = 0;
            m_y = y + cb.band->height;
        }
    }

    // Past the last row the key is empty. A key from another set reads its first row, and a fixed
    // value never changes, so neither of those ever splits a group.
    QString groupKey(const CompiledBand &cb, int row) const
    {
        if (row < 0 || m_master < 0 || row >= m_sets[m_master].rows.size())
            return {};
        const Expr &e = cb.groupKey;
        if (e.kind == Expr::Field) {
            const RowSet &rs = m_sets[e.set].rows;
            const int r = e.set == m_master ? row : 0;
            return r < rs.size() ? rs.cell(r, e.column).toString() : QString();
        }
        return e.value.toString();
    }

    // Only aggregates over the master are fed here, since report totals were already counted in
    // full.
    void addRowToAccumulators()
    {
        if (m_master < 0 || m_row >= m_sets[m_master].rows.size())
            return;
        const RowSet &rs = m_sets[m_master].rows;
        for (int a = 0; a < m_aggs.size(); ++a) {
            const AggDef &d = m_aggs[a];
            if (d.set != m_master)
                continue;
            const QVariant v = d.column >= 0 ? rs.cell(m_row, d.column) : QVariant();
            m_pageAcc[a].add(v, d.column < 0);
            m_groupAcc[a].add(v, d.column < 0);
        }
    }

    int masterRows() const { return m_master >= 0 ? m_sets[m_master].rows.size() : 0; }

    // For each single kind the last band in the template wins. Group heads and feet keep template
    // order, which sets the order of their steps.
    void collectBands()
    {
        for (const CompiledBand &cb : m_bands) {
            switch (cb.band->kind) {
            case BandKind::Title:
                m_title = &cb;
                break;
            case BandKind::PageHeader:
                m_pageHeader = &cb;
                break;
            case BandKind::ColumnHeader:
                m_columnHeader = &cb;
                break;
            case BandKind::PageFooter:
                m_pageFooter = &cb;
                break;
            case BandKind::Data:
                m_data = &cb;
                break;
            case BandKind::GroupHeader:
                m_groupHeaders << &cb;
                break;
            case BandKind::GroupFooter:
                m_groupFooters << &cb;
                break;
            case BandKind::Summary:
                m_summary = &cb;
                break;
            }
        }
    }

    bool groupEnds(const CompiledBand &g, int rows) const
    {
        return m_row == rows - 1 || groupKey(g, m_row) != groupKey(g, m_row + 1);
    }

    // One step of a master row; `resume` goes on with a step that began a page.
    void rowStep(int step, const PageStart *resume)
    {
        const int rows = masterRows();
        const int heads = int(m_groupHeaders.size());
        const int feet = int(m_groupFooters.size());
        if (step < heads) {
            const CompiledBand *g = m_groupHeaders[step];
            // A head prints on the first row, on a key change, or again when its step began the
            // page. Group totals are cleared before a new head.
            if (resume || m_row == 0 || groupKey(*g, m_row) != groupKey(*g, m_row - 1)) {
                if (!resume)
                    m_groupAcc.assign(m_aggs.size(), Acc{});
                put(*g, Scope::Group, resume);
                m_openGroups << g;
            }
        } else if (step == heads) {
            putCell(*m_data, true, resume);
        } else if (step == heads + 1) {
            // Runs after the data band and before the feet, so feet read totals that include this
            // row. Groups that end here stop repeating their heads on later pages.
            addRowToAccumulators();
            for (const CompiledBand *g : std::as_const(m_groupHeaders))
                if (groupEnds(*g, rows))
                    m_openGroups.removeOne(g);
        } else if (step < heads + 2 + feet) {
            const CompiledBand *g = m_groupFooters[step - heads - 2];
            if (resume || groupEnds(*g, rows))
                put(*g, Scope::Group, resume);
        } else if (heads == 0) {
            for (const CompiledBand *g : std::as_const(m_groupFooters))
                if (m_row < rows - 1 && groupKey(*g, m_row) != groupKey(*g, m_row + 1)) {
                    m_groupAcc.assign(m_aggs.size(), Acc{});
                    break;
                }
        }
    }

    // Lays out from the cursor to the end (or, placing one page, to its end).
    void drive(const PageStart *resume)
    {
        Cursor &c = m_cursor;
        const int rows = masterRows();
        const int steps = int(m_groupHeaders.size() + m_groupFooters.size()) + 3;
        for (;;) {
            switch (c.phase) {
            case Phase::Skip:
                // Cells of a partly used sheet.
                if (!m_data || c.index >= m_skipCells) {
                    c = Cursor{Phase::Rows, 0, 0};
                    continue;
                }
                putCell(*m_data, false, std::exchange(resume, nullptr));
                ++c.index;
                continue;
            case Phase::Rows:
                if (!m_data || c.index >= rows) {
                    // Blank lines that keep a bill's table its printed size; rows grown
                    // with their texts take the room of as many blank lines.
                    const double h = m_data ? m_data->band->height : 0;
                    // Growth is turned into whole rows. With an 8 mm band and 10 mm of growth,
                    // ceil(1.25) gives 2. With minRows 12, blank lines then run from the row count
                    // up to index 10. The small bias stops exact multiples from rounding up.
                    const int grownRows = h > 0 ? int(std::ceil(m_dataGrowth / h - 1e-6)) : 0;
                    m_blankEnd = m_data ? m_data->band->minRows - grownRows : 0;
                    c = Cursor{Phase::Blanks, rows, 0};
                    continue;
                }
                m_row = c.index;
                rowStep(c.step, std::exchange(resume, nullptr));
                if (++c.step == steps) {
                    c.step = 0;
                    ++c.index;
                }
                continue;
            case Phase::Blanks:
                if (!m_data || c.index >= m_blankEnd) {
                    // A half-filled row of label cells is closed by moving down one band height.
                    if (m_data && m_col > 0) {
                        m_y += m_data->band->height;
                        m_col = 0;
                    }
                    // From here master fields read empty and the column header no longer repeats.
                    m_row = -1;
                    m_inData = false;
                    c = Cursor{Phase::Summary, 0, 0};
                    continue;
                }
                m_row = c.index;
                putCell(*m_data, true, std::exchange(resume, nullptr));
                ++c.index;
                continue;
            case Phase::Summary:
                if (m_summary)
                    put(*m_summary, Scope::Report, std::exchange(resume, nullptr));
                c = Cursor{Phase::Done, 0, 0};
                continue;
            case Phase::Done:
                finishPage();
                // A roll is as tall as its content plus the bottom margin, and never shorter than
                // the margins plus 10 mm.
                if (m_t.page.autoHeight)
                    m_pageSetup.height = std::max(m_y + m_t.page.bottom, m_t.page.top + m_t.page.bottom + 10);
                return;
            }
        }
    }

    // Copies: a document keeps them to place its pages when they are shown.
    const Template m_t;
    const QList<DataSet> m_sets;
    const Variables m_vars;
    PageSetup m_pageSetup;
    QStringList m_notes;
    Outcome m_fault;
    // Index of the set whose rows drive the data band, or -1 when there are none.
    int m_master = -1;
    QList<AggDef> m_aggs;
    QList<CompiledBand> m_bands;
    // Indexed like m_aggs; the report totals stay fixed after computeReportTotals.
    std::vector<Acc> m_reportAcc, m_pageAcc, m_groupAcc;
    const CompiledBand *m_title = nullptr, *m_pageHeader = nullptr, *m_columnHeader = nullptr,
                       *m_pageFooter = nullptr, *m_data = nullptr, *m_summary = nullptr;
    QList<const CompiledBand *> m_groupHeaders, m_groupFooters;
    bool m_inData = false;
    bool m_columnHeaderDone = false;
    double m_dataGrowth = 0;                  // mm the data rows grew past their drawn height
    QList<const CompiledBand *> m_openGroups; // group heads whose rows go on
    // m_y is the next band's top in mm. m_fresh is where the current page's content begins below
    // its heads.
    double m_y = 0, m_fresh = 0;
    int m_row = -1;
    int m_lineLimit = 0;
    int m_skipCells = 0;
    int m_col = 0;      // column of the next cell of a multi-column data band
    double m_colX = 0;  // mm the band being placed is moved right
    int m_blankEnd = 0; // the blank lines end before this line
    int m_pageNo = 0;   // pages begun
    Cursor m_cursor;
    bool m_measuring = false; // finding the breaks, not placing a page
    // The rest of a band cut at a break, seen by recordStart while the next page begins.
    const BandRun *m_pending = nullptr;
    // One start per page, in order, filled only while measuring.
    std::vector<PageStart> m_starts;
    Page m_out; // the page being placed
};

} // namespace

// Copies the drawing attributes and moves the box and both line ends by offset. The text is left
// for the caller to fill.
PlacedItem placedFrom(const Item &it, const QPointF &offset)
{
    PlacedItem p;
    p.kind = it.kind;
    p.box = it.box.translated(offset);
    p.from = it.from + offset;
    p.to = it.to + offset;
    p.font = it.font;
    p.align = it.align;
    p.frame = it.frame;
    p.lineWidth = it.lineWidth;
    p.color = it.color;
    p.fill = it.fill;
    p.wrap = it.wrap;
    p.autoHeight = it.autoHeight;
    p.symbology = it.symbology;
    p.sourceLine = it.line;
    return p;
}

// The layout behind a document's pages: places a page when it is asked for and
// keeps the last few placed, for a preview that paints the same pages again.
class PageSource {
public:
    // The layouter is moved in and owned here, so its state can place any page later.
    explicit PageSource(std::unique_ptr<Layouter> layouter) : m_layouter(std::move(layouter)) {}

    // The lock covers both the cache and place(), which rewrites the layouter's members. A hit
    // returns the kept page, and a miss places it, dropping the oldest once six are kept.
    Page page(int index)
    {
        QMutexLocker lock(&m_mutex);
        for (const auto &[i, p] : std::as_const(m_recent))
            if (i == index)
                return p;
        Page p = m_layouter->place(index);
        if (m_recent.size() >= kKept)
            m_recent.removeFirst();
        m_recent.append({index, p});
        return p;
    }

private:
    static constexpr int kKept = 6;
    QMutex m_mutex;
    std::unique_ptr<Layouter> m_layouter;
    QList<std::pair<int, Page>> m_recent;
};

PageList::PageList(std::shared_ptr<PageSource> source, int count)
    : m_source(std::move(source)), m_count(count)
{
}

// An index outside 0..count-1 gives an empty page without placing anything.
Page PageList::at(int index) const
{
    return index >= 0 && index < m_count ? m_source->page(index) : Page{};
}

Outcome layoutReport(const Template &tpl, const QList<DataSet> &dataSets, const Variables &variables,
                     Document &out, int skipCells)
{
    // out is reset first, so on failure it carries no pages from an earlier run.
    out = Document{};
    auto l = std::make_unique<Layouter>(tpl, dataSets, variables, skipCells);
    if (Outcome o = l->run(out); !o)
        return o;
    const int pages = l->pageCount();
    // Pages are placed lazily: the layouter passes to a shared PageSource that each copy of the
    // list reaches.
    out.pages = PageList(std::make_shared<PageSource>(std::move(l)), pages);
    return Outcome::success();
}

namespace {
// Rounds to 0.1 mm, and 'g' drops trailing zeros, so 12.34 gives "12.3" and 5.0 gives "5".
QString mm(double v)
{
    return QString::number(std::round(v * 10) / 10, 'g', 6);
}
} // namespace

// Asks the page list for every page in turn, so the first dump places them all. A barcode with no
// symbology is shown as code39, and its fault is added after it.
QString Document::textDump() const
{
    QString out;
    for (int p = 0; p < pages.size(); ++p) {
        out += QStringLiteral("page %1/%2\n").arg(p + 1).arg(pages.size());
        for (const PlacedBand &b : pages[p].bands)
            out += QStringLiteral("band %1 y=%2 h=%3\n").arg(bandKeyword(b.kind), mm(b.y), mm(b.height));
        for (const PlacedItem &it : pages[p].items) {
            switch (it.kind) {
            case Item::Text:
                out += QStringLiteral("text x=%1 y=%2 w=%3 h=%4 \"%5\"\n")
                           .arg(mm(it.box.x()), mm(it.box.y()), mm(it.box.width()), mm(it.box.height()),
                                it.text);
                break;
            case Item::Line:
                out += QStringLiteral("line %1,%2 %3,%4\n")
                           .arg(mm(it.from.x()), mm(it.from.y()), mm(it.to.x()), mm(it.to.y()));
                break;
            case Item::Rect:
                out += QStringLiteral("rect x=%1 y=%2 w=%3 h=%4\n")
                           .arg(mm(it.box.x()), mm(it.box.y()), mm(it.box.width()), mm(it.box.height()));
                break;
            case Item::Barcode:
                out += QStringLiteral("barcode x=%1 y=%2 \"%3\" %4%5\n")
                           .arg(mm(it.box.x()), mm(it.box.y()), it.text,
                                it.symbology.isEmpty() ? QStringLiteral("code39") : it.symbology,
                                it.fault.isEmpty() ? QString() : QStringLiteral(" 不打印：") + it.fault);
                break;
            case Item::Image:
                out += QStringLiteral("image x=%1 y=%2 %3\n")
                           .arg(mm(it.box.x()), mm(it.box.y()), QFileInfo(it.text).fileName());
                break;
            }
        }
    }
    return out;
}

// Only non-empty texts are written, one per line, page after page.
QString Document::plainText() const
{
    QString out;
    for (const Page &p : pages)
        for (const PlacedItem &it : p.items)
            if (it.kind == Item::Text && !it.text.isEmpty())
                out += it.text + QLatin1Char('\n');
    return out;
}

} // namespace th::report
