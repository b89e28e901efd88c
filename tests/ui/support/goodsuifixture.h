#pragma once
// The goods fixture with a signed-in session and a scripted prompt, for the
// bill and money window tests; plus a helper that acts on the next modal window.
#include "core/support/goodsfixture.h"
#include "ui/shared/appcontext.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace th::testing {

struct GoodsUiFixture {
    GoodsFixture data;
    Session session;
    ScriptedPrompt prompt;
    AppContext *ctx = nullptr;

    bool open(const QString &user = QStringLiteral("小王"),
              const QString &range = QStringLiteral("新增单据，修改单据，删除单据，数据总览"))
    {
        if (!data.open())
            return false;
        session.setProgramFolder(data.dir.path());
        session.signIn(user, range);
        session.module = modules::kSell;
        session.partnerType = 1;
        session.workingDate = QDate(2025, 3, 7);
        ctx = new AppContext{*data.db, session, prompt};
        return true;
    }
    ~GoodsUiFixture() { delete ctx; }
};

// Runs `act` on the next modal window that opens (polled on the event loop), so
// a test can drive a window that another window shows with exec(). The returned
// timer is gone once it acted; a test that expects no window deletes it.
inline QPointer<QTimer> onNextModal(std::function<void(QWidget *)> act, QWidget *notThis = nullptr)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act, notThis] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == notThis)
            return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start();
    return timer;
}

} // namespace th::testing
