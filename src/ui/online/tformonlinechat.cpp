/*
 * Lays out the service dialog as an intro line and three numbered groups over a cancel button. The
 * groups are the hotline shown as large text, a chat button and a forum button. The hotline is
 * read from the settings once, when the dialog is built. chat() and forum() read the settings
 * again on each click, so an address changed in the meantime takes effect.
 */
#include "ui/online/tformonlinechat.h"

#include "ui/online/onlineaddresses.h"
#include "ui/shared/desktoplinks.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace th {

TFormOnlineChat::TFormOnlineChat(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormOnlineChat"));
    setWindowTitle(QStringLiteral("塔利软件--在线服务"));
    // With only CustomizeWindowHint and a title hint, the window has no close, minimise or
    // maximise buttons, so 取消 or Escape is the way to leave it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The settings are read into a local copy used only by the constructor. The click handlers
    // fetch their own copy.
    const Settings s = m_ctx.settings();

    auto *intro = new QLabel(
        QStringLiteral("软件使用过程中有任何问题，可通过以下的快捷途径与我们联系，我们会尽快为您解决"), this);
    intro->setWordWrap(true);
    intro->setStyleSheet(QStringLiteral("color: #1a4fa0; font-weight: bold;"));

    auto *g1 = new QGroupBox(QStringLiteral("1、免费咨询热线"), this);
    auto *phone = new QLabel(online::hotline(s), g1);
    phone->setObjectName(QStringLiteral("LabelHotline"));
    phone->setAlignment(Qt::AlignCenter);
    phone->setStyleSheet(QStringLiteral("font-size: 22pt; font-weight: bold; color: #c0392b;"));
    (new QVBoxLayout(g1))->addWidget(phone);

    auto *g2 = new QGroupBox(QStringLiteral("2、在线QQ咨询"), this);
    auto *chatButton = new QPushButton(QStringLiteral("在线咨询"), g2);
    chatButton->setObjectName(QStringLiteral("ButtonChat"));
    // The icons load from the Res folder under programFolder. A missing file gives an empty icon
    // and the button still works.
    chatButton->setIcon(QIcon(m_ctx.session.programFolder + QStringLiteral("Res/IconChat.png")));
    connect(chatButton, &QPushButton::clicked, this, &TFormOnlineChat::chat);
    (new QVBoxLayout(g2))->addWidget(chatButton);

    auto *g3 = new QGroupBox(QStringLiteral("3、塔利软件论坛"), this);
    auto *forumButton = new QPushButton(QStringLiteral("塔利论坛"), g3);
    forumButton->setObjectName(QStringLiteral("ButtonForum"));
    forumButton->setIcon(QIcon(m_ctx.session.programFolder + QStringLiteral("Res/IconForum.png")));
    connect(forumButton, &QPushButton::clicked, this, &TFormOnlineChat::forum);
    (new QVBoxLayout(g3))->addWidget(forumButton);

    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel);

    auto *main = new QVBoxLayout(this);
    main->addWidget(intro);
    main->addWidget(g1);
    main->addWidget(g2);
    main->addWidget(g3);
    main->addLayout(row);
    // Only the width is fixed; the height follows the layout of the intro text and the three
    // groups.
    setFixedWidth(380);
}

void TFormOnlineChat::chat()
{
    openWebAddress(m_ctx.prompt, online::chatUrl(m_ctx.settings()));
}

void TFormOnlineChat::forum()
{
    openWebAddress(m_ctx.prompt, online::forumUrl(m_ctx.settings()));
}

} // namespace th
