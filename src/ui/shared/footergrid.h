#pragma once
// A grid with a footer row (sums, counts) under its columns, kept aligned with
// the grid's column widths and horizontal scrolling.
#include <QColor>
#include <QWidget>

class QTableView;
class QTableWidget;
class QAbstractItemModel;

namespace th {

class FooterGrid : public QWidget {
    Q_OBJECT
public:
    explicit FooterGrid(QWidget *parent = nullptr);

    QTableView *view() const { return m_view; }
    void setModel(QAbstractItemModel *model);

    // Text of the footer cell under `column`; numbers are right-aligned.
    void setFooter(int column, const QString &text);
    // The same, in a colour and alignment of the caller's choice.
    void setFooter(int column, const QString &text, const QColor &color,
                   Qt::Alignment alignment = Qt::AlignCenter);
    QColor footerColor(int column) const;
    QString footer(int column) const;
    void clearFooter();
    void setFooterVisible(bool visible);

    // Widens every column that is narrower than its title or the texts of its
    // first rows (done on each new model and reset); never narrows one.
    void widenToContent();

private:
    void syncColumns();

    QTableView *m_view;
    QTableWidget *m_footer;
};

} // namespace th
