#pragma once
// The "软件设置" page: money-bill parameter lists, machine settings, the
// data-edit password and the doors to users, bill style and the designer.
#include "ui/shared/appcontext.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;

namespace th {

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(AppContext &ctx, QWidget *parent = nullptr);

    // Reloads the three lists, the three setting boxes and the password box.
    void load();
    void loadParameters(int type);

    void addParameter(int type);
    void changeParameter(int type);
    void deleteParameter(int type);

    void saveScreenMode();
    void savePrintMode();
    void savePrintType();
    void savePassword();
    void saveAutoBackup();
    // The set's cost method "成本计价方式".
    void saveCostMethod();
    // The set's till receipt options: "小票二维码" and "小票图片".
    void saveReceipt();

    QListWidget *parameterList(int type) const { return m_lists[type - 1]; }
    QComboBox *screenBox() const { return m_screen; }
    QComboBox *printModeBox() const { return m_printMode; }
    QComboBox *printTypeBox() const { return m_printType; }
    QLineEdit *passwordEdit() const { return m_password; }
    QComboBox *autoBackupBox() const { return m_autoBackup; }
    QComboBox *costMethodBox() const { return m_costMethod; }
    QLineEdit *receiptQrEdit() const { return m_receiptQr; }
    QComboBox *receiptPictureBox() const { return m_receiptPicture; }

    // The picture box's first item.
    inline static const QString kNoPicture = QStringLiteral("（不印图片）");

    inline static const QString kAutoBackupOn = QStringLiteral("退出软件时自动备份帐套");
    inline static const QString kAutoBackupOff = QStringLiteral("不自动备份");

private:
    QWidget *buildParameterColumn(int type);

    AppContext &m_ctx;
    QListWidget *m_lists[4] = {};
    QComboBox *m_screen = nullptr;
    QComboBox *m_printMode = nullptr;
    QComboBox *m_printType = nullptr;
    QLineEdit *m_password = nullptr;
    QComboBox *m_autoBackup = nullptr;
    QComboBox *m_costMethod = nullptr;
    QLineEdit *m_receiptQr = nullptr;
    QComboBox *m_receiptPicture = nullptr;
};

} // namespace th
