/*
 * Builds a clickable tile from a 36-pixel picture label and a wrapping text label. Both labels let
 * mouse events through, so the frame gets every press. setLook stores the rest and hover colours
 * and border widths, and setHighlighted applies one set through a style sheet. The tile only emits
 * hovered on mouse entry or focus; which tile is highlighted is left to the listener.
 */
#include "ui/shared/hovertile.h"

#include "ui/shared/chinesewrap.h"
#include "ui/shared/pressable.h"

#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>

namespace th {

HoverTile::HoverTile(const QString &text, const QString &picturePath, QWidget *parent) : QFrame(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    m_picture = new QLabel(this);
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_picture->setFixedSize(36, 36);
    m_picture->setAlignment(Qt::AlignCenter);
    // A missing file leaves the label empty; if the icon loader gives nothing, the path is loaded
    // as a plain image, then scaled to 32 pixels keeping its shape.
    if (!picturePath.isEmpty() && QFile::exists(picturePath)) {
        QPixmap pm = QIcon(picturePath).pixmap(32, 32);
        if (pm.isNull())
            pm.load(picturePath);
        m_picture->setPixmap(pm.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // Written with spaces between words, the text wraps between words only.
    m_text = new QLabel(wrapAtChineseWords(text), this);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text->setWordWrap(true);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(8, 6, 8, 6);
    l->addWidget(m_picture);
    l->addWidget(m_text, 1);
    // Applies the default white look, so the tile is styled before any setLook.
    setHighlighted(false);
    QString plain = withoutBreakMarks(text).trimmed();
    // The pressable name is the text before the first '：' with spaces removed; the description
    // keeps the whole text, also without spaces.
    makePressable(this, plain.section(QChar(0xFF1A), 0, 0).remove(QLatin1Char(' ')));
    setAccessibleDescription(plain.remove(QLatin1Char(' ')));
}

void HoverTile::setLook(const QColor &rest, const QColor &hover, int restBorder, int hoverBorder)
{
    m_rest = rest;
    m_hover = hover;
    m_restBorder = restBorder;
    m_hoverBorder = hoverBorder;
    // Re-applied in the current state, so a highlighted tile takes its new look at once.
    setHighlighted(m_on);
}

void HoverTile::setHighlighted(bool on)
{
    m_on = on;
    const QColor c = on ? m_hover : m_rest;
    // The selector writes the namespace with '--', so the rule matches this frame and not its
    // child labels.
    setStyleSheet(
        QStringLiteral("th--HoverTile { background: %1; border: %2px solid #7f9db9; border-radius: 6px; }")
            .arg(c.name())
            .arg(on ? m_hoverBorder : m_restBorder));
}

QString HoverTile::text() const
{
    return withoutBreakMarks(m_text->text());
}

void HoverTile::mousePressEvent(QMouseEvent *event)
{
    // Only the left button clicks; the event still goes on to the base class.
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QFrame::mousePressEvent(event);
}

void HoverTile::enterEvent(QEnterEvent *event)
{
    emit hovered(this);
    QFrame::enterEvent(event);
}

void HoverTile::focusInEvent(QFocusEvent *event)
{
    emit hovered(this);
    QFrame::focusInEvent(event);
}

} // namespace th
