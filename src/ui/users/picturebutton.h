#pragma once
// A picture that acts as a button: a normal and a highlighted picture file,
// swapped when the mouse enters or leaves (the file is loaded only on a change).
// It is reached with Tab and pressed with Space or Enter; `name` is what a
// screen reader and the tooltip say.
#include <QLabel>

namespace th {

class PictureButton : public QLabel {
    Q_OBJECT
public:
    PictureButton(const QString &normalFile, const QString &highlightFile, const QString &name,
                  QWidget *parent = nullptr);

    void setHighlighted(bool on);
    bool highlighted() const { return m_highlighted; }
    // Full path of the picture file shown now.
    QString currentFile() const { return m_highlighted ? m_highlightFile : m_normalFile; }

public slots:
    void press() { emit clicked(); }

signals:
    void clicked();
    void hovered(PictureButton *self);

protected:
    void enterEvent(QEnterEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadPicture();

    QString m_normalFile;
    QString m_highlightFile;
    bool m_highlighted = false;
};

} // namespace th
