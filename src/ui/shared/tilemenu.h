#pragma once
// The "报表处理" menus of the report pages: six tiles in two columns, each a
// picture with its text, the one under the mouse highlighted, and "取消". A
// click on an active tile closes the menu with that tile's number (1, 2, ...).
#include <QDialog>
#include <QStyle>
#include <functional>

namespace th {

class HoverTile;

class TileMenu : public QDialog {
    Q_OBJECT
public:
    struct Tile {
        QString text;
        QStyle::StandardPixmap icon;
    };

    // The active tiles first; the rest of the six stay empty and do nothing.
    TileMenu(const QString &objectName, const QList<Tile> &tiles, QWidget *parent = nullptr);

    // The first three tiles of every report menu: save widths, restore widths, export.
    static QList<Tile> standardTiles();

    // The tile chosen, 0 after cancel.
    int choice() const { return m_choice; }
    int exec() override;
    void choose(int choice);
    // Shows the menu and runs the action of the chosen tile (tile 1 = actions[0]).
    void execAndRun(const QList<std::function<void()>> &actions);
    HoverTile *tile(int i) const { return m_tiles.value(i); }

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int m_choice = 0;
    QList<HoverTile *> m_tiles;
};

} // namespace th
