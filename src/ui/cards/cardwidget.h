#pragma once
// One clickable card of a card page: icon, three captioned values, corner label.
// Tab reaches it and Space or Enter opens it, as a click does.
#include "core/cards/cardservice.h"

#include <QFrame>

class QLabel;

namespace th {

class CardWidget : public QFrame {
    Q_OBJECT
public:
    explicit CardWidget(bool withCorner, QWidget *parent = nullptr);

    // Shows a card's texts; `iconPath` is a full path, drawn only when the file loads.
    void fill(const cards::Card &card, const QString &iconPath);
    qint64 key() const { return m_key; }
    void setCardWidth(int width);
    void setHighlighted(bool on);
    bool highlighted() const { return m_highlighted; }

    QString value(int line) const;      // the whole value
    QString shownValue(int line) const; // as drawn, cut with "…" when too wide
    QString caption(int line) const;
    QString corner() const;
    QString iconName() const { return m_iconName; }
    bool blue() const { return m_blue; }

public slots:
    void press() { emit clicked(m_key); }

signals:
    void clicked(qint64 key);
    void hovered(CardWidget *card);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // Places the values after the widest caption, each cut with "…" where it is
    // wider than its line.
    void showValues();

    QLabel *m_icon;
    QString m_fullValues[3];
    QLabel *m_captions[3];
    QLabel *m_values[3];
    QLabel *m_corner = nullptr;
    qint64 m_key = 0;
    QString m_iconName;
    bool m_blue = true;
    bool m_highlighted = false;
};

} // namespace th
