#include "ui/maintenance/maintenancepage.h"

#include "core/maintenance/maintenance.h"
#include "ui/shared/bigbutton.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace th {

namespace {

// The page's own size of big button.
QToolButton *pageButton(QWidget *parent, const QString &name, const QString &text, const QString &icon)
{
    return bigButton(parent, name, text, icon, 48, QSize(140, 96));
}

} // namespace

MaintenancePage::MaintenancePage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    const QString res = m_ctx.session.programFolder + QStringLiteral("Res/");
    auto *data = new QGroupBox(QStringLiteral("帐套数据操作"), this);
    auto *dataRow = new QHBoxLayout(data);
    auto *backupButton = pageButton(data, QStringLiteral("ButtonBackupData"), QStringLiteral("备份数据"),
                                    res + QStringLiteral("IconBackup.png"));
    connect(backupButton, &QToolButton::clicked, this, &MaintenancePage::backup);
    auto *restoreButton = pageButton(data, QStringLiteral("ButtonRestoreData"), QStringLiteral("恢复数据"),
                                     res + QStringLiteral("IconRestore.png"));
    connect(restoreButton, &QToolButton::clicked, this, &MaintenancePage::restore);
    dataRow->addWidget(backupButton);
    dataRow->addWidget(restoreButton);
    auto *note = new QLabel(QStringLiteral("备份：把当前帐套完整保存到“数据库备份”文件夹。\n"
                                           "恢复：用备份文件替换当前帐套；替换前会自动保存一份当前数据。"),
                            data);
    note->setStyleSheet(QStringLiteral("color: #555;"));
    dataRow->addWidget(note, 1);

    auto *login = new QGroupBox(QStringLiteral("帐套登录设置"), this);
    auto *loginRow = new QHBoxLayout(login);
    m_mode = new QComboBox(login);
    m_mode->setObjectName(QStringLiteral("ComboLoginMode"));
    m_mode->addItems({keys::kLoginModeChooser, keys::kLoginModeAuto});
    auto *ok = new QPushButton(QStringLiteral("确定"), login);
    ok->setObjectName(QStringLiteral("ButtonLoginModeOK"));
    connect(ok, &QPushButton::clicked, this, &MaintenancePage::saveLoginMode);
    loginRow->addWidget(m_mode, 1);
    loginRow->addWidget(ok);

    auto *picture = new QLabel(this);
    picture->setPixmap(QPixmap(res + QStringLiteral("Maintenance.png")));
    picture->setAlignment(Qt::AlignCenter);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(16, 16, 16, 16);
    main->setSpacing(14);
    main->addWidget(data);
    main->addWidget(login);
    main->addWidget(picture, 1);

    chooseBackupFile = [this](const QString &folder, const QString &proposed) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("备份数据"),
                                            folder + QLatin1Char('/') + proposed,
                                            QStringLiteral("帐套文件 (*.ddb)"));
    };
    chooseRestoreFile = [this](const QString &folder) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("恢复数据"), folder,
                                            QStringLiteral("帐套文件 (*.ddb)"));
    };
}

void MaintenancePage::load()
{
    m_mode->setCurrentIndex(m_ctx.settings().value(keys::kLoginMode) != keys::kLoginModeChooser ? 1 : 0);
}

void MaintenancePage::backup()
{
    Outcome o = maintenance::ensureBackupFolder(m_ctx.session);
    if (!o) {
        m_ctx.prompt.error(o.message);
        return;
    }
    QString target = chooseBackupFile(maintenance::backupFolder(m_ctx.session),
                                      maintenance::proposedBackupName(QDate::currentDate()));
    if (target.isEmpty())
        return;
    if (!target.endsWith(QStringLiteral(".ddb"), Qt::CaseInsensitive))
        target += QStringLiteral(".ddb");
    if (!(o = maintenance::backup(m_ctx.db, target))) {
        m_ctx.prompt.error(o.message);
        return;
    }
    m_ctx.prompt.info(maintenance::kMsgBackupDone);
}

void MaintenancePage::restore()
{
    if (!m_ctx.prompt.question(maintenance::kMsgRestoreQuestion, maintenance::kMsgRestoreTitle))
        return;
    maintenance::ensureBackupFolder(m_ctx.session);
    const QString source = chooseRestoreFile(maintenance::backupFolder(m_ctx.session));
    if (source.isEmpty())
        return;
    QString kept;
    const Outcome o = maintenance::restore(m_ctx.db, m_ctx.session, source, &kept);
    if (!o) {
        m_ctx.prompt.error(o.message);
        return;
    }
    m_ctx.prompt.info(maintenance::kMsgRestoreDone + QStringLiteral("\n（恢复前的数据已保存为：") +
                      QDir::toNativeSeparators(kept) + QStringLiteral("）"));
    emit restored();
}

void MaintenancePage::saveLoginMode()
{
    const QString mode = m_mode->currentText();
    const Outcome o = maintenance::setLoginMode(m_ctx.settings(), mode);
    if (!o) {
        m_ctx.prompt.error(o.message);
        return;
    }
    m_ctx.prompt.info(maintenance::kMsgLoginModeSet + mode);
}

} // namespace th
