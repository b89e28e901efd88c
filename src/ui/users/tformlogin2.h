#pragma once
// TFormLogin2: "用户登录" — choose a user, type the password, sign in.
#include "ui/shared/appcontext.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace th {

class TFormLogin2 : public QDialog {
    Q_OBJECT
public:
    explicit TFormLogin2(AppContext &ctx, QWidget *parent = nullptr);

    // Loads the enabled users, selects the LastLogin item and clears the password.
    void prepare();
    // "确定": checks the password; on success fills the process state and closes with OK.
    void signIn();

    QComboBox *userBox() const { return m_users; }
    QLineEdit *passwordEdit() const { return m_password; }

private:
    AppContext &m_ctx;
    QComboBox *m_users;
    QLineEdit *m_password;
};

} // namespace th
