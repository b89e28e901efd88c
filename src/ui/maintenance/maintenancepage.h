#pragma once
// The "数据维护" page: backup and restore of the open account set, and how the
// program opens a set at start.
#include "core/db/serverlocation.h"
#include "ui/shared/appcontext.h"

#include <QWidget>
#include <functional>

class QComboBox;

namespace th {

class MaintenancePage : public QWidget {
    Q_OBJECT
public:
    explicit MaintenancePage(AppContext &ctx, QWidget *parent = nullptr);

    // Selects the login-mode item stored in the settings file.
    void load();
    void backup();
    void restore();
    void saveLoginMode();
    // "上传到服务器": the open file set into a new database on a server.
    void upload();
    // "数据导入": the import window; imported() when it wrote anything.
    void importData();

    QComboBox *loginModeBox() const { return m_mode; }
    // File dialogs; tests replace them. Empty text means cancelled.
    std::function<QString(const QString &folder, const QString &proposedName)> chooseBackupFile;
    std::function<QString(const QString &folder)> chooseRestoreFile;
    // Asks where to upload; false when cancelled.
    std::function<bool(ServerLocation &where, QString &password)> askServer;

signals:
    // A restore replaced the open account set: the program ends.
    void restored();
    void imported();
    // Records came back from the recycle bin.
    void dataChanged();

private:
    AppContext &m_ctx;
    QComboBox *m_mode;
};

} // namespace th
