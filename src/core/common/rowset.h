#pragma once
// A plain table of rows gathered by a query, handed to grids and reports.
//
// The cells are kept column by column, each column in one compact form: whole
// numbers and exact floating values as eight bytes, texts as numbers into a pool
// where each distinct text is held once, dates as day numbers. A column whose
// values are of mixed types keeps them as they came. Reading a cell gives back
// a value equal in type and content to the one stored.
#include <QHash>
#include <QSharedData>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace th {

class RowStore {
public:
    RowStore();
    RowStore(std::initializer_list<QVariantList> rows);
    RowStore(const QVector<QVariantList> &rows); // NOLINT: a list of rows is a table
    // Every row as values, for code that hands rows on as a list.
    QVector<QVariantList> toList() const;
    operator QVector<QVariantList>() const { return toList(); } // NOLINT
    RowStore(const RowStore &other);
    RowStore(RowStore &&other) noexcept;
    RowStore &operator=(const RowStore &other);
    RowStore &operator=(RowStore &&other) noexcept;
    ~RowStore();

    int size() const;
    int count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    void reserve(int rows);
    void clear();

    // One cell, without making the whole row; a null QVariant outside the table.
    QVariant cell(int row, int column) const;
    // The columns of one row as values.
    // (Rows are made on each call: const, so that no one writes into a copy.)
    const QVariantList at(int row) const;
    const QVariantList operator[](int row) const { return at(row); }
    const QVariantList value(int row) const { return row >= 0 && row < size() ? at(row) : QVariantList(); }
    const QVariantList first() const { return at(0); }
    const QVariantList last() const { return at(size() - 1); }
    const QVariantList constFirst() const { return at(0); }
    const QVariantList constLast() const { return at(size() - 1); }

    void append(const QVariantList &row);
    RowStore &operator<<(const QVariantList &row)
    {
        append(row);
        return *this;
    }
    RowStore &operator<<(const QVector<QVariantList> &rows)
    {
        for (const QVariantList &r : rows)
            append(r);
        return *this;
    }
    void setCell(int row, int column, const QVariant &value);
    void replace(int row, const QVariantList &values);
    void removeAt(int row);
    // Rows from `from` on, `n` of them (all the rest when negative).
    RowStore mid(int from, int n = -1) const;

    bool operator==(const RowStore &other) const;
    bool operator!=(const RowStore &other) const { return !(*this == other); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QVariantList;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = QVariantList;
        const_iterator(const RowStore *s, int row) : m_s(s), m_row(row) {}
        QVariantList operator*() const { return m_s->at(m_row); }
        const_iterator &operator++()
        {
            ++m_row;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return m_row == o.m_row; }
        bool operator!=(const const_iterator &o) const { return m_row != o.m_row; }

    private:
        const RowStore *m_s;
        int m_row;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // Bytes the cells take, texts of the pool included (for benches).
    qint64 bytes() const;

    struct Column;
    struct Data;

private:
    QSharedDataPointer<Data> d;
};

struct RowSet {
    QStringList columns;
    RowStore rows;

    int columnIndex(const QString &name) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    QVariant value(int row, const QString &column) const
    {
        const int c = columnIndex(column);
        return c < 0 ? QVariant() : rows.cell(row, c);
    }
    QVariant cell(int row, int column) const { return rows.cell(row, column); }
    int size() const { return rows.size(); }
    bool isEmpty() const { return rows.isEmpty(); }
};

} // namespace th
