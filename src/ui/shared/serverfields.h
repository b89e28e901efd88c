#pragma once
// The fields that name a database server set: server, port, database, user and a
// password that is used for one connection and never kept.
#include "core/db/serverlocation.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace th {

class ServerFields : public QWidget {
    Q_OBJECT
public:
    explicit ServerFields(QWidget *parent = nullptr);

    ServerLocation location() const;
    QString password() const;
    // Fills the fields again, e.g. after the server refused what was typed.
    void setLocation(const ServerLocation &where, const QString &password);

    QLineEdit *hostEdit() const { return m_host; }
    QSpinBox *portEdit() const { return m_port; }
    QLineEdit *databaseEdit() const { return m_database; }
    QLineEdit *userEdit() const { return m_user; }
    QLineEdit *passwordEdit() const { return m_password; }

signals:
    void changed();

private:
    QLineEdit *m_host;
    QSpinBox *m_port;
    QLineEdit *m_database;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QComboBox *m_sslMode;
    QLineEdit *m_sslRootCert;
};

} // namespace th
