#pragma once
// The field list of the visual designer: the report's data sets with their
// columns and its variables, by their Chinese titles. A field dragged from here
// onto a band becomes a text item bound to it.
#include <QTreeWidget>

namespace th::designer {

class FieldList : public QTreeWidget {
    Q_OBJECT
public:
    explicit FieldList(QWidget *parent = nullptr);

    // Fills the list for the template text saved as `fileName` (its name picks the
    // data the program hands over; the names the text already uses are added).
    void showFor(const QString &text, const QString &fileName);
    // Expression of the chosen field, e.g. "[Lines.StoreName]"; empty when a set is chosen.
    QString currentExpression() const;
    // Chinese title of a column or variable name; the name itself when none is known.
    static QString titleOf(const QString &name);
    // The entry of an expression, nullptr when the list has none.
    QTreeWidgetItem *entryOf(const QString &expression) const;

    // What a drag of these entries carries.
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
};

} // namespace th::designer
