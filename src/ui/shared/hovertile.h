#pragma once
// A framed tile with a picture and text that acts as one button: a press on
// any part of it clicks it, and it takes a highlight colour under the mouse or
// the keyboard's focus. Its name for screen readers is the text before "：".
#include <QFrame>

class QLabel;

namespace th {

class HoverTile : public QFrame {
    Q_OBJECT
public:
    HoverTile(const QString &text, const QString &picturePath, QWidget *parent = nullptr);

    // Colours and border widths at rest and under the mouse.
    void setLook(const QColor &rest, const QColor &hover, int restBorder = 1, int hoverBorder = 1);
    void setHighlighted(bool on);
    bool highlighted() const { return m_on; }
    QString text() const;

public slots:
    void press() { emit clicked(); }

signals:
    void clicked();
    void hovered(HoverTile *tile);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QLabel *m_picture;
    QLabel *m_text;
    QColor m_rest = Qt::white;
    QColor m_hover = Qt::white;
    int m_restBorder = 1;
    int m_hoverBorder = 1;
    bool m_on = false;
};

} // namespace th
