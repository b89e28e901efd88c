/*
 * Builds the page's four group boxes (account-set data, import, operation records and login
 * setting) above a picture, and wires each button to a member slot or a lambda. Backup, restore
 * and upload get their file and server dialogs through the replaceable std::function members that
 * the constructor sets last. Each action shows a failed Outcome through m_ctx.prompt.failure and
 * stops there. A finished restore emits restored(), a recycle-bin restore emits dataChanged(), and
 * an import that wrote anything emits imported(). The login combo shows its first item until
 * load() reads the stored setting.
 */
#include "ui/maintenance/maintenancepage.h"

#include "core/maintenance/maintenance.h"
#include "ui/history/tformhistory.h"
#include "ui/history/tformrecyclebin.h"
#include "ui/maintenance/tformimport.h"
#include "ui/shared/bigbutton.h"
#include "ui/shared/okcancelbuttons.h"
#include "ui/shared/progresswrite.h"
#include "ui/shared/serverfields.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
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
    // Passes the same two size arguments to bigButton for every button on the page, so they all
    // match.
    return bigButton(parent, name, text, icon, 48, QSize(140, 96));
}

} // namespace

MaintenancePage::MaintenancePage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    // programFolder is joined directly with "Res/", so it must already end with a separator:
    // "C:/App/" gives "C:/App/Res/".
    const QString res = m_ctx.session.programFolder + QStringLiteral("Res/");
    auto *data = new QGroupBox(QStringLiteral("帐套数据操作"), this);
    auto *dataRow = new QHBoxLayout(data);
    auto *backupButton = pageButton(data, QStringLiteral("ButtonBackupData"), QStringLiteral("备份数据"),
                                    res + QStringLiteral("IconBackup.png"));
    // The three data buttons call the member slots, which can also be called directly without a
    // click.
    connect(backupButton, &QToolButton::clicked, this, &MaintenancePage::backup);
    auto *restoreButton = pageButton(data, QStringLiteral("ButtonRestoreData"), QStringLiteral("恢复数据"),
                                     res + QStringLiteral("IconRestore.png"));
    connect(restoreButton, &QToolButton::clicked, this, &MaintenancePage::restore);
    auto *uploadButton = pageButton(data, QStringLiteral("ButtonUpload"), QStringLiteral("上传到服务器"),
                                    res + QStringLiteral("IconBackup.png"));
    connect(uploadButton, &QToolButton::clicked, this, &MaintenancePage::upload);
    dataRow->addWidget(backupButton);
    dataRow->addWidget(restoreButton);
    dataRow->addWidget(uploadButton);
    auto *note =
        new QLabel(QStringLiteral("备份：把当前帐套完整保存到“数据库备份”文件夹。\n"
                                  "恢复：用备份文件替换当前帐套；替换前会自动保存一份当前数据。\n"
                                  "上传到服务器：把当前帐套复制到数据库服务器上的新数据库，供多台电脑共用；\n"
                                  "服务器帐套的“备份数据”把它保存为本机的 .ddb 文件。"),
                   data);
    note->setStyleSheet(QStringLiteral("color: #555;"));
    note->setWordWrap(true);
    // Stretch 1 gives the note the row's spare width while the buttons keep their fixed size.
    dataRow->addWidget(note, 1);

    auto *importBox = new QGroupBox(QStringLiteral("数据导入"), this);
    auto *importRow = new QHBoxLayout(importBox);
    auto *importButton = pageButton(importBox, QStringLiteral("ButtonImportData"), QStringLiteral("数据导入"),
                                    res + QStringLiteral("IconRestore.png"));
    connect(importButton, &QToolButton::clicked, this, &MaintenancePage::importData);
    importRow->addWidget(importButton);
    auto *importNote = new QLabel(
        QStringLiteral("从 Excel（.xlsx）或 CSV 表格导入货品、客户、供应商、帐户期初余额和客户报价；\n"
                       "导入前逐行预览结果，没有现成表格时可以先下载导入模板。"),
        importBox);
    importNote->setStyleSheet(QStringLiteral("color: #555;"));
    importNote->setWordWrap(true);
    importRow->addWidget(importNote, 1);

    auto *historyBox = new QGroupBox(QStringLiteral("操作记录"), this);
    auto *historyRow = new QHBoxLayout(historyBox);
    auto *historyButton = pageButton(historyBox, QStringLiteral("ButtonHistory"), QStringLiteral("操作日志"),
                                     res + QStringLiteral("IconBackup.png"));
    // Viewing the log emits nothing, because it does not change the account set.
    connect(historyButton, &QToolButton::clicked, this, [this] { TFormHistory::open(m_ctx, this); });
    auto *binButton = pageButton(historyBox, QStringLiteral("ButtonRecycleBin"), QStringLiteral("回收站"),
                                 res + QStringLiteral("IconRestore.png"));
    connect(binButton, &QToolButton::clicked, this, [this] {
        // TFormRecycleBin::open returning true means records were restored, so other pages are
        // told to reload through dataChanged().
        if (TFormRecycleBin::open(m_ctx, this))
            emit dataChanged();
    });
    historyRow->addWidget(historyButton);
    historyRow->addWidget(binButton);
    auto *historyNote = new QLabel(
        QStringLiteral(
            "操作日志：谁在什么时候新增、修改、删除了哪条记录，修改前后的内容；可校验日志是否被改动过。\n"
            "回收站：删除的单据、往来单位、货品和帐户，可以还原。"),
        historyBox);
    historyNote->setStyleSheet(QStringLiteral("color: #555;"));
    historyNote->setWordWrap(true);
    historyRow->addWidget(historyNote, 1);

    auto *login = new QGroupBox(QStringLiteral("帐套登录设置"), this);
    auto *loginRow = new QHBoxLayout(login);
    m_mode = new QComboBox(login);
    m_mode->setObjectName(QStringLiteral("ComboLoginMode"));
    // Item order matters: index 0 is the chooser mode and index 1 the automatic mode, as load()
    // assumes.
    m_mode->addItems({keys::kLoginModeChooser, keys::kLoginModeAuto});
    auto *ok = new QPushButton(QStringLiteral("确定"), login);
    ok->setObjectName(QStringLiteral("ButtonLoginModeOK"));
    // The slot saves the visible text of the current item, not its index.
    connect(ok, &QPushButton::clicked, this, &MaintenancePage::saveLoginMode);
    loginRow->addWidget(m_mode, 1);
    loginRow->addWidget(ok);

    auto *picture = new QLabel(this);
    picture->setPixmap(QPixmap(res + QStringLiteral("Maintenance.png")));
    picture->setAlignment(Qt::AlignCenter);
    // The picture fills what room is left; it never holds the window open
    // beyond a small screen.
    picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    // Only the picture gets stretch 1, so any extra height goes to it and the group boxes keep
    // their natural height.
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(16, 16, 16, 16);
    main->setSpacing(14);
    main->addWidget(data);
    main->addWidget(importBox);
    main->addWidget(historyBox);
    main->addWidget(login);
    main->addWidget(picture, 1);

    // The proposed name is joined to the folder with '/'. A cancelled dialog returns empty text,
    // which backup() takes as "stop".
    chooseBackupFile = [this](const QString &folder, const QString &proposed) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("备份数据"),
                                            folder + QLatin1Char('/') + proposed,
                                            QStringLiteral("帐套文件 (*.ddb)"));
    };
    // The dialog is built anew on the stack for each call. The fields and buttons are parented to
    // it, so they are destroyed with it. Only accepted is connected here; any other way of closing
    // makes exec() return a non-Accepted code, and the function answers false.
    askServer = [this](ServerLocation &where, QString &password) {
        QDialog dialog(this);
        dialog.setWindowTitle(QStringLiteral("上传到服务器"));
        auto *fields = new ServerFields(&dialog);
        auto *buttons = okCancelButtons(&dialog, true);
        connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QStringLiteral("帐套将复制到服务器上的一个新数据库："), &dialog));
        layout->addWidget(fields);
        layout->addWidget(buttons);
        // On the first call `where` is default-constructed and incomplete, so the fields start
        // empty. On a retry from upload() they show what was typed before.
        if (where.isComplete())
            fields->setLocation(where, password); // asked again: what was typed stays
        // On cancel, `where` and `password` stay as they were.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        where = fields->location();
        password = fields->password();
        return true;
    };
    // The restore dialog opens in the backup folder, filtered to .ddb files; empty text means
    // cancelled.
    chooseRestoreFile = [this](const QString &folder) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("恢复数据"), folder,
                                            QStringLiteral("帐套文件 (*.ddb)"));
    };
}

void MaintenancePage::load()
{
    // Any stored value other than exactly the chooser text selects index 1, the automatic mode.
    m_mode->setCurrentIndex(m_ctx.settings().value(keys::kLoginMode) != keys::kLoginModeChooser ? 1 : 0);
}

void MaintenancePage::backup()
{
    // The folder must exist before the save dialog opens in it; if it cannot be made, nothing else
    // happens.
    Outcome o = maintenance::ensureBackupFolder(m_ctx.session);
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    QString target = chooseBackupFile(maintenance::backupFolder(m_ctx.session),
                                      maintenance::proposedBackupName(QDate::currentDate()));
    if (target.isEmpty())
        return;
    // Adds the extension only when it is missing, ignoring case: "data.DDB" stays as it is, and
    // "data" becomes "data.ddb".
    if (!target.endsWith(QStringLiteral(".ddb"), Qt::CaseInsensitive))
        target += QStringLiteral(".ddb");
    // Both branches leave their result in `o`, so one failure check below covers them.
    if (m_ctx.db.isServer()) {
        // A server set is read row by row into the file: show how far it is.
        o = withProgress(this, QStringLiteral("正在把服务器帐套保存到本机……"),
                         [&](const ProgressFn &p) { return maintenance::copyToFile(m_ctx.db, target, p); });
    } else {
        o = maintenance::backup(m_ctx.db, target);
    }
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    // After a server copy the message names the local file, with native separators; a file backup
    // gets a fixed message.
    m_ctx.prompt.info(m_ctx.db.isServer()
                          ? maintenance::kMsgDownloadDone.arg(QDir::toNativeSeparators(target))
                          : maintenance::kMsgBackupDone);
}

void MaintenancePage::restore()
{
    // The question comes before any file dialog, so refusing it changes nothing.
    if (!m_ctx.prompt.question(maintenance::kMsgRestoreQuestion, maintenance::kMsgRestoreTitle))
        return;
    // Makes sure the backup folder exists so the open dialog can start in it; its Outcome is not
    // used here.
    maintenance::ensureBackupFolder(m_ctx.session);
    const QString source = chooseRestoreFile(maintenance::backupFolder(m_ctx.session));
    if (source.isEmpty())
        return;
    maintenance::Restored done;
    // `done` is filled by maintenance::restore, and restoredMessage builds the success text from
    // it.
    const Outcome o = maintenance::restore(m_ctx.db, m_ctx.session, source, &done);
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    m_ctx.prompt.info(maintenance::restoredMessage(done));
    // Emitted after the info box closes, so the user reads the result before receivers react.
    emit restored();
}

void MaintenancePage::upload()
{
    // A set that is already on a server cannot be uploaded; the warning points to "备份数据" instead.
    if (m_ctx.db.isServer()) {
        m_ctx.prompt.warn(QStringLiteral("当前帐套已经在数据库服务器上；要保存到本机，请用“备份数据”。"));
        return;
    }
    // Declared outside the loop so that each retry starts from the last entries, through
    // askServer's prefill.
    ServerLocation where;
    QString password;
    // A refused name or connection asks again with everything as it was typed.
    for (;;) {
        // Cancelling the server dialog ends the upload at any round.
        if (!askServer(where, password))
            return;
        if (!where.isComplete()) {
            m_ctx.prompt.warn(QStringLiteral("请填写完整的服务器、端口、数据库和用户名"));
            continue;
        }
        const Outcome o = withProgress(this, QStringLiteral("正在上传到服务器……"), [&](const ProgressFn &p) {
            return maintenance::uploadToServer(m_ctx.db, where, password, p);
        });
        // Success leaves the loop for the done message. A failure is shown and then asked again,
        // except a cancelled progress (message equal to kMsgCancelled), which ends the upload.
        if (o)
            break;
        m_ctx.prompt.failure(o);
        if (o.message == kMsgCancelled)
            return;
    }
    // The message is filled with the server text and the database name that were finally used.
    m_ctx.prompt.info(maintenance::kMsgUploadDone.arg(where.server(), where.database));
}

void MaintenancePage::importData()
{
    TFormImport form(m_ctx, this);
    // The form is modal, and imported() is emitted only when it reports that it wrote data.
    form.exec();
    if (form.changed())
        emit imported();
}

void MaintenancePage::saveLoginMode()
{
    const QString mode = m_mode->currentText();
    // The combo text is stored as the login mode. On success the message shows the mode by
    // appending it to kMsgLoginModeSet.
    const Outcome o = maintenance::setLoginMode(m_ctx.settings(), mode);
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    m_ctx.prompt.info(maintenance::kMsgLoginModeSet + mode);
}

} // namespace th
