#pragma once
// TFormPower2: "用户权限设置" — one user's name, password, module flags and rights.
#include "ui/shared/appcontext.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace th {

class TFormPower2 : public QDialog {
    Q_OBJECT
public:
    // mode "新增" or "修改" (with the row's PowerIndex).
    TFormPower2(AppContext &ctx, const QString &mode, qint64 index, QWidget *parent = nullptr);

    // Fills the form from the row (or the defaults of a new user). False when the row is gone.
    bool load();
    // "确定": saves and closes with OK, or shows why not.
    void save();

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *passwordEdit() const { return m_password; }
    QCheckBox *check(const QString &objectName) const;

private:
    AppContext &m_ctx;
    QString m_mode;
    qint64 m_index;
    bool m_hadPassword = false;
    QLineEdit *m_name;
    QLineEdit *m_password;
    QCheckBox *m_removePassword;
    QCheckBox *m_enabled;
    QCheckBox *m_modules[5];
    static constexpr int kRightCount = 6;
    QCheckBox *m_rights[kRightCount];
};

} // namespace th
