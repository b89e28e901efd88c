#include "ui/main/mainstatusbar.h"

#include "core/common/dates.h"
#include "core/db/database.h"
#include "core/db/serverlocation.h"
#include "core/session/session.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace th {

MainStatusBar::MainStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBarMain"));
    setSizeGripEnabled(true);
    const char *names[] = {"StatusSet", "StatusUser", "StatusModule", "StatusDate"};
    for (int i = 0; i < 4; ++i) {
        m_fields[i] = new QLabel(this);
        m_fields[i]->setObjectName(QString::fromLatin1(names[i]));
        m_fields[i]->setContentsMargins(6, 0, 10, 0);
        // The set name takes the spare room and gives it up to a passing note
        // (an export, a link); the others keep to their text and stay.
        if (i == 0)
            addWidget(m_fields[i], 1);
        else
            addPermanentWidget(m_fields[i]);
    }
}

void MainStatusBar::showState(const Database &db, const Session &session)
{
    // Account-set files carry the set's name (the chooser names new files so).
    // A server set shows its database and server, so a station sees that it
    // works on the shared books.
    QString set = db.isOpen() ? QFileInfo(db.path()).completeBaseName() : QString();
    if (db.isOpen() && db.isServer())
        if (const auto where = ServerLocation::parse(db.path()))
            set = QStringLiteral("%1（服务器 %2）").arg(where->database, where->server());
    const bool signedIn = session.module != modules::kNone && !session.currentUser.isEmpty();
    const QString none = QStringLiteral("—");
    m_fields[0]->setText(QStringLiteral("帐套：") + (set.isEmpty() ? none : set));
    m_fields[1]->setText(QStringLiteral("操作员：") +
                         (signedIn ? session.currentUser : QStringLiteral("未登录")));
    m_fields[2]->setText(QStringLiteral("模块：") + (signedIn ? session.module : none));
    m_fields[3]->setText(QStringLiteral("工作日期：") + shownDate(session.workingDate));
    m_fields[0]->setToolTip(db.isOpen() ? QDir::toNativeSeparators(db.path()) : QString());
}

QStringList MainStatusBar::texts() const
{
    QStringList out;
    for (const QLabel *l : m_fields)
        out << l->text();
    return out;
}

} // namespace th
