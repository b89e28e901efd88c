#pragma once
// Changes of the visual designer. Each change turns the template text into a new
// text (only the touched settings and lines differ); the undo stack keeps both.
#include "report/reporttemplate.h"

#include <QRectF>
#include <QUndoCommand>
#include <functional>

namespace th::designer {

// Shows a template text with the given template lines selected.
using ApplyText = std::function<void(const QString &text, const QList<int> &selection)>;

class TextCommand : public QUndoCommand {
public:
    // `merge` > 0 lets following commands with the same key and selection join
    // this one (several arrow-key steps undo as one).
    TextCommand(ApplyText apply, QString before, QString after, QList<int> selBefore, QList<int> selAfter,
                const QString &caption, int merge = 0);
    void undo() override;
    void redo() override;
    int id() const override { return m_merge > 0 ? m_merge : -1; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    ApplyText m_apply;
    QString m_before, m_after;
    QList<int> m_selBefore, m_selAfter;
    int m_merge;
};

// Where an item now is: its line, the band line it belongs to and its geometry
// in that band's millimetres.
struct Placement {
    int line = 0;
    int bandLine = 0;
    QRectF box;
    QPointF from, to; // line items
    bool isLine = false;
};

namespace edits {

// Writes the places; items that changed band move to the end of the new band's
// items. `lines` gets the new line of every placed item, in the same order.
QString place(const QString &text, const QList<Placement> &places, QList<int> *lines = nullptr);
QString setBandHeight(const QString &text, int bandLine, double height);
// Adds statements at the end of the band's items; `lines` gets their lines.
QString addStatements(const QString &text, int bandLine, const QStringList &statements, QList<int> *lines);
QString removeLines(const QString &text, QList<int> lines);
// Statement of a new item of `kind` (report::Item::Kind) at `at` in its band.
QString newStatement(report::Item::Kind kind, const QPointF &at, const QString &content, double bandHeight);
// Moves a statement's position by (dx, dy) mm.
QString shifted(const QString &statement, double dx, double dy);

} // namespace edits

} // namespace th::designer
