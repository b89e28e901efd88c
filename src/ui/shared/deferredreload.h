#pragma once
// Reloads a page at once when it is on screen, or else the next time it is
// shown: a hidden page does no work for a module entry or a working-date step.
#include <QObject>
#include <functional>

class QWidget;

namespace th {

class DeferredReload : public QObject {
    Q_OBJECT
public:
    DeferredReload(QWidget *page, std::function<void()> reload);

    void request();
    // The page has just been reloaded by other means: nothing is owed.
    void clear() { m_pending = false; }
    bool pending() const { return m_pending; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_page;
    std::function<void()> m_reload;
    bool m_pending = false;
};

} // namespace th
