#pragma once
// TFormOnlineChat: "塔利软件--在线服务" — hotline, QQ consultation and the forum.
#include "ui/shared/appcontext.h"

#include <QDialog>

namespace th {

class TFormOnlineChat : public QDialog {
    Q_OBJECT
public:
    explicit TFormOnlineChat(AppContext &ctx, QWidget *parent = nullptr);

    // "在线咨询": the messenger's chat request for the support account.
    void chat();
    // "塔利论坛": the forum page.
    void forum();

private:
    AppContext &m_ctx;
};

} // namespace th
