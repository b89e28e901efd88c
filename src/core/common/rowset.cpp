/*
 * Stores rows of QVariants column by column. Each column takes a compact form from the exact type
 * of its first non-null value. It then holds one qint64 per row (the integer, a double's bits, a
 * text's number in a pool shared by all columns, or a Julian day) plus a null bitmap. A value or
 * null of a second type turns the column into a plain QVariant list. Reads decode back to a
 * QVariant of the stored type. Rows may differ in length; removals and edits that change a row's
 * length rebuild the store by appending every row again.
 */
#include "core/common/rowset.h"

#include <QDate>
#include <bit>

namespace th {

struct RowStore::Column {
    // Empty means no non-null value has come yet. Mixed is the fallback for unlisted types or a
    // second type in one column.
    enum Form : quint8 { Empty, Whole, Real, Text, Day, Mixed };
    Form form = Empty;
    bool valueSeen = false;
    bool nullSeen = false;
    QMetaType type;                // of the values that are not null
    QMetaType nullType;            // of the null values, as the driver typed them
    QVector<qint64> cells;         // the value, a double's bits, a pool number or a day number
    QVector<quint64> nulls;        // a bit per row once a null came
    QVector<QVariant> values;      // a column of mixed types, as the values came
    int lastText = -1;             // pool number of the last text stored (a bill's lines repeat its texts)
    QHash<QString, int> poolIndex; // the column's texts in the pool: a column's own few stay at hand
    int texts = 0;                 // texts looked up
    bool distinct = false;         // texts nearly all different (numbers, times): not looked up
};

struct RowStore::Data : QSharedData {
    int rows = 0;
    int width = -1;       // columns of every row, while all rows are alike
    QVector<int> lengths; // columns of each row, once rows differ
    // The row count the caller expects, used to reserve space for new columns and for columns
    // turned Mixed.
    int reserved = 0;
    QVector<Column> columns;
    QVector<QString> pool;

    // While all rows are alike, no per-row lengths are kept.
    int lengthOf(int row) const { return lengths.isEmpty() ? width : lengths.at(row); }

    int intern(Column &c, const QString &s)
    {
        // A null QString gets no pool entry; -1 decodes back to a null QString.
        if (s.isNull())
            return -1;
        if (!c.distinct) {
            ++c.texts;
            const auto it = c.poolIndex.constFind(s);
            if (it != c.poolIndex.cend())
                return it.value();
        }
        // The pool only grows. A text added after lookups stop, or one overwritten by setCell,
        // keeps its old entry.
        const int n = int(pool.size());
        pool << s;
        if (!c.distinct) {
            c.poolIndex.insert(s, n);
            // Looking up texts that hardly ever repeat costs more than it saves.
            if (c.poolIndex.size() >= 4096 && c.poolIndex.size() * 2 > c.texts) {
                c.distinct = true;
                c.poolIndex = {};
            }
        }
        return n;
    }

    // Only the exact types listed get a compact form. Any other type, such as QByteArray, makes
    // the column Mixed.
    static bool formOf(QMetaType type, Column::Form &form)
    {
        switch (type.id()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Bool:
            form = Column::Whole;
            return true;
        case QMetaType::Double:
            form = Column::Real;
            return true;
        case QMetaType::QString:
            form = Column::Text;
            return true;
        case QMetaType::QDate:
            form = Column::Day;
            return true;
        default:
            return false;
        }
    }

    static bool isNullAt(const Column &c, int row)
    {
        const int word = row / 64;
        // A row past the bitmap's end is not null, so the bitmap only grows once a null arrives.
        return word < c.nulls.size() && (c.nulls.at(word) >> (row % 64)) & 1;
    }

    static void markNull(Column &c, int row, bool null)
    {
        const int word = row / 64;
        if (!null && word >= c.nulls.size())
            return;
        if (word >= c.nulls.size())
            c.nulls.resize(word + 1, 0);
        if (null)
            c.nulls[word] |= quint64(1) << (row % 64);
        else
            c.nulls[word] &= ~(quint64(1) << (row % 64));
    }

    QVariant decode(const Column &c, int row) const
    {
        if (c.form == Column::Mixed)
            return c.values.at(row);
        // A null comes back with the type the driver gave the first null.
        if (isNullAt(c, row))
            return QVariant(c.nullType);
        const qint64 v = c.cells.at(row);
        switch (c.form) {
        case Column::Whole:
            switch (c.type.id()) {
            case QMetaType::Int:
                // The Whole form keeps the column's exact type, so an Int column returns ints and
                // a Bool column returns bools.
                return QVariant(int(v));
            case QMetaType::Bool:
                return QVariant(v != 0);
            default:
                return QVariant(qlonglong(v));
            }
        case Column::Real:
            // The double's bits are kept as they were, so NaN and -0.0 come back unchanged.
            return QVariant(std::bit_cast<double>(v));
        case Column::Text:
            return v < 0 ? QVariant(QString()) : QVariant(pool.at(int(v)));
        case Column::Day:
            return QVariant(QDate::fromJulianDay(v));
        default:
            return {};
        }
    }

    void toMixed(Column &c)
    {
        QVector<QVariant> values;
        // Existing cells are decoded before the form changes, so each earlier row keeps its value
        // and type, nulls included.
        values.reserve(std::max(rows, reserved));
        for (int r = 0; r < c.cells.size(); ++r)
            values << decode(c, r);
        c.form = Column::Mixed;
        c.values = std::move(values);
        c.cells = {};
        c.nulls = {};
    }

    // Stores `v` as the cell of `row`, one past the column's end or within it.
    void put(Column &c, int row, const QVariant &v)
    {
        if (c.form != Column::Mixed) {
            Column::Form form = Column::Mixed;
            const bool null = v.isNull();
            bool fits = false;
            // Types must match exactly. A LongLong after Int values, or a null of a second type,
            // sends the column to Mixed.
            if (!null && c.valueSeen && v.metaType() == c.type) {
                fits = true; // the usual case: the column's own type
            } else if (null) {
                fits = !c.nullSeen || c.nullType == v.metaType();
                if (fits && !c.nullSeen) {
                    c.nullSeen = true;
                    c.nullType = v.metaType();
                }
            } else if (formOf(v.metaType(), form)) {
                fits = !c.valueSeen || c.type == v.metaType();
                if (fits && !c.valueSeen) {
                    c.valueSeen = true;
                    c.type = v.metaType();
                    c.form = form;
                }
            }
            if (fits) {
                qint64 cell = 0;
                if (!null) {
                    switch (c.form) {
                    case Column::Whole:
                        switch (c.type.id()) {
                        case QMetaType::Int:
                            cell = *static_cast<const int *>(v.constData());
                            break;
                        case QMetaType::Bool:
                            cell = *static_cast<const bool *>(v.constData()) ? 1 : 0;
                            break;
                        default:
                            cell = *static_cast<const qlonglong *>(v.constData());
                            break;
                        }
                        break;
                    case Column::Real:
                        cell = std::bit_cast<qint64>(*static_cast<const double *>(v.constData()));
                        break;
                    case Column::Text: {
                        const QString &text = *static_cast<const QString *>(v.constData());
                        // When a row repeats the previous row's text, the pool lookup is skipped;
                        // lastText carries over from row to row.
                        if (c.lastText < 0 || text.isNull() || pool.at(c.lastText) != text)
                            c.lastText = intern(c, text);
                        cell = c.lastText;
                    } break;
                    case Column::Day:
                        cell = static_cast<const QDate *>(v.constData())->toJulianDay();
                        break;
                    default:
                        break;
                    }
                }
                if (row == c.cells.size())
                    c.cells << cell;
                else
                    c.cells[row] = cell;
                // Clearing the bit matters when setCell overwrites an earlier null with a value.
                markNull(c, row, null);
                return;
            }
            toMixed(c);
        }
        if (row == c.values.size())
            c.values << v;
        else
            c.values[row] = v;
    }

    // Padding stands for a column that a shorter row lacks. lengthOf keeps it from ever being
    // read.
    void pad(Column &c)
    {
        if (c.form == Column::Mixed)
            c.values << QVariant();
        else
            c.cells << 0;
    }

    void append(const QVariantList &row)
    {
        const int n = int(row.size());
        if (width < 0)
            width = n;
        // The first row of a different width fills lengths with the common width for every earlier
        // row; from then on each row adds its own.
        if (n != width && lengths.isEmpty())
            lengths = QVector<int>(rows, width);
        if (!lengths.isEmpty())
            lengths << n;
        // A wider row adds columns whose earlier cells are zeros lying beyond those rows' lengths.
        while (columns.size() < n) {
            Column c;
            c.cells.reserve(std::max(rows, reserved));
            c.cells.resize(rows, 0);
            columns << c;
        }
        for (int i = 0; i < columns.size(); ++i) {
            if (i < n)
                put(columns[i], rows, row.at(i));
            else
                pad(columns[i]);
        }
        ++rows;
    }

    QVariantList at(int row) const
    {
        QVariantList out;
        const int n = lengthOf(row);
        out.reserve(n);
        for (int i = 0; i < n; ++i)
            out << decode(columns.at(i), row);
        return out;
    }
};

RowStore::RowStore() : d(new Data) {}

RowStore::RowStore(std::initializer_list<QVariantList> rows) : d(new Data)
{
    for (const QVariantList &r : rows)
        d->append(r);
}

RowStore::RowStore(const QVector<QVariantList> &rows) : d(new Data)
{
    // Knowing the row count lets each new column reserve its cells once.
    d->reserved = int(rows.size());
    for (const QVariantList &r : rows)
        d->append(r);
}

QVector<QVariantList> RowStore::toList() const
{
    QVector<QVariantList> out;
    out.reserve(size());
    for (int r = 0; r < size(); ++r)
        out << d->at(r);
    return out;
}

RowStore::RowStore(const RowStore &other) = default;
RowStore::RowStore(RowStore &&other) noexcept = default;
RowStore &RowStore::operator=(const RowStore &other) = default;
RowStore &RowStore::operator=(RowStore &&other) noexcept = default;
RowStore::~RowStore() = default;

int RowStore::size() const
{
    return d->rows;
}

void RowStore::reserve(int rows)
{
    d->reserved = rows;
    for (Column &c : d->columns)
        (c.form == Column::Mixed ? c.values.reserve(rows) : c.cells.reserve(rows));
}

void RowStore::clear()
{
    // A new Data drops the text pool along with the columns.
    d = new Data;
}

QVariant RowStore::cell(int row, int column) const
{
    // Out-of-range rows and columns give an invalid QVariant.
    if (row < 0 || row >= d->rows || column < 0 || column >= d->lengthOf(row))
        return {};
    return d->decode(d->columns.at(column), row);
}

const QVariantList RowStore::at(int row) const
{
    return d->at(row);
}

void RowStore::append(const QVariantList &row)
{
    d->append(row);
}

void RowStore::setCell(int row, int column, const QVariant &value)
{
    // Out-of-range positions are ignored.
    if (row < 0 || row >= size() || column < 0 || column >= d->lengthOf(row))
        return;
    d->put(d->columns[column], row, value);
}

void RowStore::replace(int row, const QVariantList &values)
{
    if (row < 0 || row >= size())
        return;
    // At the same length, cells are overwritten in place. Each cell can still send its column to
    // Mixed.
    if (values.size() == d->lengthOf(row)) {
        for (int i = 0; i < values.size(); ++i)
            d->put(d->columns[i], row, values.at(i));
        return;
    }
    // A length change appends every row into a new store, which works out the width and the
    // lengths afresh.
    RowStore copy;
    for (int r = 0; r < size(); ++r)
        copy.append(r == row ? values : at(r));
    *this = copy;
}

void RowStore::removeAt(int row)
{
    // Removal also rebuilds the whole store. A row out of range removes nothing.
    RowStore copy;
    for (int r = 0; r < size(); ++r)
        if (r != row)
            copy.append(at(r));
    *this = copy;
}

RowStore RowStore::mid(int from, int n) const
{
    RowStore out;
    // A negative n takes every row from `from` on, and a negative `from` starts at row 0.
    const int to = n < 0 ? size() : std::min(size(), from + n);
    for (int r = std::max(0, from); r < to; ++r)
        out.append(at(r));
    return out;
}

bool RowStore::operator==(const RowStore &other) const
{
    // Rows are compared as decoded values, so stores holding the same values in different column
    // forms compare equal.
    if (size() != other.size())
        return false;
    for (int r = 0; r < size(); ++r)
        if (at(r) != other.at(r))
            return false;
    return true;
}

qint64 RowStore::bytes() const
{
    // An estimate. Each pooled text counts its QString, 16 bytes more and two bytes per character
    // of capacity. Each index entry counts a QString and two ints.
    qint64 n = sizeof(Data) + d->lengths.capacity() * qint64(sizeof(int));
    for (const Column &c : d->columns)
        n += sizeof(Column) + c.cells.capacity() * qint64(sizeof(qint64)) +
             c.nulls.capacity() * qint64(sizeof(quint64)) + c.values.capacity() * qint64(sizeof(QVariant));
    for (const QString &s : d->pool)
        n += sizeof(QString) + 16 + s.capacity() * 2;
    for (const Column &c : d->columns)
        n += c.poolIndex.size() * qint64(sizeof(QString) + 2 * sizeof(int));
    return n;
}

} // namespace th
