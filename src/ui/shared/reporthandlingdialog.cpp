/*
 * The constructor lays out six HoverTiles in a grid of three rows and two columns, wiring the
 * acting ones to choose(), which stores the tile's number from 1 and accepts. exec() clears the
 * choice first, so a cancel reads 0, and execAndRun() maps the number to its action. Hovering a
 * tile highlights only that tile, and mouse movement reaching the dialog itself clears them all.
 */
#include "ui/shared/reporthandlingdialog.h"

#include "ui/products/hovertile.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace th {

ReportHandlingDialog::ReportHandlingDialog(const QString &objectName, const QList<Tile> &tiles,
                                           QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("报表处理"));
    setMouseTracking(true);
    auto *grid = new QGridLayout;
    // Tiles past the list are still made, empty and unconnected, so the grid always holds six:
    // three given tiles fill both cells of the first row and the left cell of the second.
    for (int i = 0; i < 6; ++i) {
        const bool acting = i < tiles.size();
        auto *t = new HoverTile(acting ? tiles[i].text : QString(), QString(), this);
        t->setObjectName(QStringLiteral("Tile%1").arg(i + 1));
        t->setLook(Qt::white, QColor(193, 224, 255), 1, 3);
        t->setMinimumSize(300, 76);
        if (acting) {
            // The icon goes into the first QLabel child found in the tile, when there is one.
            if (auto *pic = t->findChild<QLabel *>())
                pic->setPixmap(tiles[i].icon.pixmap(32, 32));
            connect(t, &HoverTile::clicked, this, [this, i] { choose(i + 1); });
        }
        connect(t, &HoverTile::hovered, this, [this](HoverTile *h) {
            for (HoverTile *o : m_tiles)
                o->setHighlighted(o == h);
        });
        m_tiles << t;
        grid->addWidget(t, i / 2, i % 2);
    }
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grid);
    l->addWidget(cancel, 0, Qt::AlignRight);
}

QString ReportHandlingDialog::tileText(const QString &a, const QString &b, const QString &c)
{
    return QString(2, QChar(0x3000)) + a + QLatin1Char('\n') + b + QLatin1Char('\n') + c;
}

QList<ReportHandlingDialog::Tile> ReportHandlingDialog::widthAndExportTiles()
{
    const QStyle *s = QApplication::style();
    return {{tileText(QStringLiteral("报表格式保存：把当前报表的字"),
                      QStringLiteral("段长度保存起来，在以后显示该报表"),
                      QStringLiteral("时，按现在保存的字段长度来显示")),
             s->standardIcon(QStyle::SP_DialogSaveButton)},
            {tileText(QStringLiteral("报表格式恢复：采用系统默认的"),
                      QStringLiteral("报表字段长度，对当前报表进行字段"),
                      QStringLiteral("长度恢复，使报表格式回到初始状态")),
             s->standardIcon(QStyle::SP_BrowserReload)},
            {tileText(QStringLiteral("报表导出EXCEL：把当前报表导"),
                      QStringLiteral("出保存为EXCEL格式的文件，以便实"),
                      QStringLiteral("现进一步的数据加工和处理")),
             s->standardIcon(QStyle::SP_FileDialogDetailedView)}};
}

int ReportHandlingDialog::exec()
{
    m_choice = 0;
    return QDialog::exec();
}

void ReportHandlingDialog::execAndRun(const QList<std::function<void()>> &actions)
{
    // A choice with no matching action runs nothing, e.g. tile 3 chosen with only two actions.
    if (exec() == QDialog::Accepted && m_choice >= 1 && m_choice <= actions.size())
        actions[m_choice - 1]();
}

void ReportHandlingDialog::choose(int choice)
{
    m_choice = choice;
    accept();
}

void ReportHandlingDialog::mouseMoveEvent(QMouseEvent *event)
{
    // setMouseTracking in the constructor lets moves arrive without a button held; any that reach
    // the dialog clear every highlight.
    for (HoverTile *t : m_tiles)
        t->setHighlighted(false);
    QDialog::mouseMoveEvent(event);
}

} // namespace th
