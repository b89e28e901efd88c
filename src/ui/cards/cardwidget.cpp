/*
 * Builds a fixed-height card frame from an icon label, three caption/value label pairs and an
 * optional corner label, all transparent to the mouse so presses and hover reach the frame itself.
 * fill() copies a card's key, texts and colour flag into the labels and keeps the untruncated
 * values. showValues() then lays the value labels out after the widest caption and elides them to
 * fit; setCardWidth() reruns that layout. Left presses and press() emit clicked with the stored
 * key, while mouse entry and keyboard focus emit hovered.
 */
#include "ui/cards/cardwidget.h"

#include "ui/shared/pressable.h"

#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace th {

namespace {
const QColor kHover(166, 202, 240);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

// Child labels ignore mouse events, so clicks and hover anywhere on the card reach the frame's
// handlers; vertical centring is always added to the given alignment.
QLabel *label(QWidget *parent, const QRect &geometry, Qt::Alignment align)
{
    auto *l = new QLabel(parent);
    l->setGeometry(geometry);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}
} // namespace

CardWidget::CardWidget(bool withCorner, QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    // 79 px is the fixed card height; setCardWidth keeps it and changes only the width.
    resize(210, 79);
    m_icon = label(this, QRect(6, 4, 41, 41), Qt::AlignHCenter);
    m_icon->setObjectName(QStringLiteral("Icon"));
    for (int i = 0; i < 3; ++i) {
        // Rows start at y 8, 29 and 50, each 18 px tall with 3 px between them.
        const int y = 8 + 21 * i;
        m_captions[i] = label(this, QRect(52, y, 39, 18), Qt::AlignHCenter);
        m_captions[i]->setObjectName(QStringLiteral("Caption%1").arg(i + 1));
        m_values[i] = label(this, QRect(92, y, 114, 18), Qt::AlignLeft);
        m_values[i]->setObjectName(QStringLiteral("Value%1").arg(i + 1));
    }
    if (withCorner) {
        // The corner label sits under the icon, level with the third row at y 50.
        m_corner = label(this, QRect(4, 50, 48, 18), Qt::AlignHCenter);
        m_corner->setObjectName(QStringLiteral("Corner"));
        QFont f = m_corner->font();
        f.setPointSizeF(f.pointSizeF() * 0.9);
        m_corner->setFont(f);
    }
    // Sets the window background to the default Button colour before the card is first shown.
    setHighlighted(false);
    makePressable(this, QString());
    hide();
}

void CardWidget::setCardWidth(int width)
{
    // A new width needs the value labels relaid and elided again from the stored full values.
    resize(width, 79);
    showValues();
}

void CardWidget::showValues()
{
    // A longer caption ("供应商：") moves the values right rather than being cut.
    int captionWidth = 39;
    // Starts at the default 39 px and grows to the widest caption text plus 2 px; all three
    // captions share this width so the values line up.
    for (QLabel *c : m_captions)
        captionWidth = qMax(captionWidth, c->fontMetrics().horizontalAdvance(c->text()) + 2);
    QStringList lines;
    for (int i = 0; i < 3; ++i) {
        m_captions[i]->resize(captionWidth, 18);
        QLabel *v = m_values[i];
        // Each value starts 1 px after the caption column and ends 4 px before the right edge:
        // width 210 and caption 39 give x 92 and width 114, matching the constructor's geometry.
        v->setGeometry(53 + captionWidth, v->y(), width() - 57 - captionWidth, 18);
        // Elision starts from m_fullValues, not the label text, so widening the card restores text
        // that was cut earlier.
        v->setText(v->fontMetrics().elidedText(m_fullValues[i], Qt::ElideRight, v->width()));
        lines << m_captions[i]->text() + m_fullValues[i];
    }
    // The accessible name carries the full, unelided values joined with their captions.
    setAccessibleName(lines.join(QLatin1Char(' ')));
}

void CardWidget::fill(const cards::Card &card, const QString &iconPath)
{
    m_key = card.key;
    m_blue = card.blue;
    m_iconName = card.icon;
    QPalette valuePalette = m_values[0]->palette();
    // One palette colours all values and the corner: blue when card.blue is set, red otherwise.
    valuePalette.setColor(QPalette::WindowText, card.blue ? kBlue : kRed);
    for (int i = 0; i < 3; ++i) {
        m_captions[i]->setText(card.captions[i]);
        m_fullValues[i] = card.values[i];
        // The tooltip keeps the whole value readable when the label elides it.
        m_values[i]->setToolTip(card.values[i]);
        m_values[i]->setPalette(valuePalette);
    }
    // Runs after the captions are set, because their widths decide where the values go.
    showValues();
    if (m_corner) {
        m_corner->setText(card.corner);
        m_corner->setPalette(valuePalette);
    }
    // A missing picture leaves the icon empty; the texts stay.
    QPixmap pm;
    if (QFile::exists(iconPath)) {
        const QIcon icon(iconPath);
        pm = icon.pixmap(QSize(32, 32));
        // QIcon rendering at 32×32 is tried first, and a direct pixmap load only when that yields
        // nothing; either result is then scaled to fit 41×41 keeping its aspect ratio.
        if (pm.isNull())
            pm.load(iconPath);
    }
    // An empty pixmap clears any icon left over from a previous fill.
    m_icon->setPixmap(pm.isNull() ? QPixmap()
                                  : pm.scaled(41, 41, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void CardWidget::setHighlighted(bool on)
{
    m_highlighted = on;
    QPalette p = palette();
    // Turning the highlight off restores the default palette's Button colour, not whatever
    // background was set before.
    p.setColor(QPalette::Window, on ? kHover : QPalette().color(QPalette::Button));
    setPalette(p);
}

QString CardWidget::value(int line) const
{
    // line indexes the three rows, 0 to 2.
    return m_fullValues[line];
}

QString CardWidget::shownValue(int line) const
{
    return m_values[line]->text();
}

QString CardWidget::caption(int line) const
{
    return m_captions[line]->text();
}

QString CardWidget::corner() const
{
    // Cards built without a corner return an empty string.
    return m_corner ? m_corner->text() : QString();
}

void CardWidget::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    // Keyboard focus emits the same hovered signal as the mouse entering the card.
    emit hovered(this);
}

void CardWidget::mousePressEvent(QMouseEvent *event)
{
    // Only the left button emits clicked; every press still reaches QFrame.
    if (event->button() == Qt::LeftButton)
        emit clicked(m_key);
    QFrame::mousePressEvent(event);
}

void CardWidget::enterEvent(QEnterEvent *event)
{
    emit hovered(this);
    QFrame::enterEvent(event);
}

} // namespace th
