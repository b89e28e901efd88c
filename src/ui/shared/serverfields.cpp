#include "ui/shared/serverfields.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace th {

ServerFields::ServerFields(QWidget *parent) : QWidget(parent)
{
    m_host = new QLineEdit(QStringLiteral("localhost"), this);
    m_host->setObjectName(QStringLiteral("EditHost"));
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("EditPort"));
    m_port->setRange(1, 65535);
    m_port->setValue(5432);
    m_database = new QLineEdit(this);
    m_database->setObjectName(QStringLiteral("EditDatabase"));
    m_database->setPlaceholderText(QStringLiteral("字母、数字和下划线，例如 shop2026"));
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("EditUser"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("EditPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("只用于本次连接，不会保存；可留空使用 .pgpass"));
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("服务器："), m_host);
    form->addRow(QStringLiteral("端口："), m_port);
    form->addRow(QStringLiteral("数据库："), m_database);
    form->addRow(QStringLiteral("用户名："), m_user);
    form->addRow(QStringLiteral("密码："), m_password);
    for (QLineEdit *e : {m_host, m_database, m_user})
        connect(e, &QLineEdit::textChanged, this, &ServerFields::changed);
    connect(m_port, &QSpinBox::valueChanged, this, &ServerFields::changed);
}

ServerLocation ServerFields::location() const
{
    ServerLocation where;
    where.host = m_host->text().trimmed();
    where.port = m_port->value();
    where.database = m_database->text().trimmed();
    where.user = m_user->text().trimmed();
    return where;
}

QString ServerFields::password() const
{
    return m_password->text();
}

} // namespace th
