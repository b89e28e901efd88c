/*
 * Builds a form of seven inputs for reaching a database server and converts between those inputs
 * and a ServerLocation. location() reads the fields back, trimming the text ones and taking the
 * encryption mode from the chosen item's data rather than its label. setLocation() pushes a
 * location and a password back in. The password is never part of ServerLocation; it is read only
 * through password(). The changed() signal fires on edits to host, port, database and user.
 */
#include "ui/shared/serverfields.h"

#include <QComboBox>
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
    // QSpinBox clamps any value set into this range, so setLocation() with port 0 shows 1 and with
    // 70000 shows 65535.
    m_port->setRange(1, 65535);
    // 5432 is the usual PostgreSQL port, matching the .pgpass hint on the password field.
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
    m_sslMode = new QComboBox(this);
    m_sslMode->setObjectName(QStringLiteral("ComboSslMode"));
    // The first choice leaves it to the address: prefer on this machine, require elsewhere.
    m_sslMode->addItem(QStringLiteral("自动（本机可不加密，其他电脑必须加密）"), QString());
    // The item data, not the label, is what location() returns as sslMode; the automatic entry
    // carries an empty string.
    m_sslMode->addItem(QStringLiteral("必须加密（require）"), QStringLiteral("require"));
    m_sslMode->addItem(QStringLiteral("加密并核对证书机构（verify-ca）"), QStringLiteral("verify-ca"));
    m_sslMode->addItem(QStringLiteral("加密并核对证书和服务器名称（verify-full）"),
                       QStringLiteral("verify-full"));
    m_sslMode->addItem(QStringLiteral("尽量加密（prefer）"), QStringLiteral("prefer"));
    m_sslMode->addItem(QStringLiteral("不加密（disable，仅限可信网络）"), QStringLiteral("disable"));
    m_sslRootCert = new QLineEdit(this);
    m_sslRootCert->setObjectName(QStringLiteral("EditSslRootCert"));
    m_sslRootCert->setPlaceholderText(
        QStringLiteral("核对证书时使用的证书机构文件，例如 /etc/ssl/shop-ca.crt"));
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("服务器："), m_host);
    form->addRow(QStringLiteral("端口："), m_port);
    form->addRow(QStringLiteral("数据库："), m_database);
    form->addRow(QStringLiteral("用户名："), m_user);
    form->addRow(QStringLiteral("密码："), m_password);
    form->addRow(QStringLiteral("加密方式："), m_sslMode);
    form->addRow(QStringLiteral("证书机构文件："), m_sslRootCert);
    // Only these four text fields and the port raise changed(); edits to the password, encryption
    // mode and CA file do not.
    for (QLineEdit *e : {m_host, m_database, m_user})
        connect(e, &QLineEdit::textChanged, this, &ServerFields::changed);
    connect(m_port, &QSpinBox::valueChanged, this, &ServerFields::changed);
}

ServerLocation ServerFields::location() const
{
    // The password field is read separately by password(), so a ServerLocation never holds it.
    ServerLocation where;
    where.host = m_host->text().trimmed();
    where.port = m_port->value();
    where.database = m_database->text().trimmed();
    where.user = m_user->text().trimmed();
    where.sslMode = m_sslMode->currentData().toString();
    where.sslRootCert = m_sslRootCert->text().trimmed();
    return where;
}

void ServerFields::setLocation(const ServerLocation &where, const QString &password)
{
    m_host->setText(where.host);
    m_port->setValue(where.port);
    m_database->setText(where.database);
    m_user->setText(where.user);
    // The password is written only here, never read from `where`.
    m_password->setText(password);
    // findData gives -1 for a mode not in the list, e.g. "allow"; that case and an empty mode both
    // end on index 0, the automatic entry.
    const int mode = m_sslMode->findData(where.sslMode);
    m_sslMode->setCurrentIndex(mode < 0 ? 0 : mode);
    m_sslRootCert->setText(where.sslRootCert);
}

QString ServerFields::password() const
{
    // Unlike the other text fields this is not trimmed, so leading or trailing spaces stay part of
    // the password.
    return m_password->text();
}

} // namespace th
