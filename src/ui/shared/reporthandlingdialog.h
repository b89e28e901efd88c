#pragma once
// The "报表处理" dialog of a report grid: six rounded tiles in two columns, the
// first ones acting (each closes with OK and its number), the rest empty.
#include <QDialog>
#include <QIcon>
#include <functional>

namespace th {

class HoverTile;

class ReportHandlingDialog : public QDialog {
    Q_OBJECT
public:
    struct Tile {
        QString text; // three lines; the first begins with two ideographic spaces
        QIcon icon;
    };
    ReportHandlingDialog(const QString &objectName, const QList<Tile> &tiles, QWidget *parent = nullptr);

    // The number (from 1) of the tile chosen; 0 after cancel.
    int choice() const { return m_choice; }
    int exec() override;
    void choose(int choice);
    // Shows the dialog and runs the action of the chosen tile (tile 1 = actions[0]).
    void execAndRun(const QList<std::function<void()>> &actions);

    // The three tiles every report grid offers: save widths, restore widths, export.
    static QList<Tile> widthAndExportTiles();
    // Three lines joined, the first with its two leading ideographic spaces.
    static QString tileText(const QString &a, const QString &b, const QString &c);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int m_choice = 0;
    QList<HoverTile *> m_tiles;
};

} // namespace th
