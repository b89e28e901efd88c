/*
 * Builds the settings page and keeps it in step with the stored values. The constructor only lays
 * out the widgets and connects each OK button to one save slot. Nothing is read until load() runs,
 * so until then every box shows its first entry and the lists are empty. Screen, print mode, print
 * type and auto backup are written to the settings file. The cost method, the receipt options, the
 * edit password and the four parameter lists go through the database. Each list edit calls the
 * parameters functions and then reloads only that list, and each save reports its result through
 * the prompt.
 */
#include "ui/settings/settingspage.h"

#include "core/common/editpassword.h"
#include "core/costing/costmethod.h"
#include "core/parameters/parameterstore.h"
#include "core/reports/receiptsettings.h"
#include "ui/billstyle/billstyleactions.h"
#include "ui/shared/bigbutton.h"
#include "ui/users/tformpower.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace th {

namespace {

// The page's own size of big button.
QToolButton *pageButton(QWidget *parent, const QString &name, const QString &text, const QString &icon)
{
    // Every door button uses a 40-pixel icon and a minimum size of 120 by 80.
    return bigButton(parent, name, text, icon, 40, QSize(120, 80));
}

// The fixed 64-pixel width gives every group's OK button the same size.
QPushButton *okButton(QWidget *parent, const QString &name)
{
    auto *b = new QPushButton(QStringLiteral("确定"), parent);
    b->setObjectName(name);
    b->setFixedWidth(64);
    return b;
}

// The input gets stretch factor 1, so it takes all the spare width and the button keeps its fixed
// size.
QGroupBox *choiceGroup(QWidget *parent, const QString &title, QWidget *input, QPushButton *ok)
{
    auto *g = new QGroupBox(title, parent);
    auto *l = new QHBoxLayout(g);
    l->addWidget(input, 1);
    l->addWidget(ok);
    return g;
}

// Text of the confirmation: the new password is masked as it was typed.
QString maskedConfirmation(const QString &typed)
{
    // An empty entry removes the password, so the question explains what that means instead of
    // showing a mask.
    if (typed.isEmpty())
        return QStringLiteral(
            "确定要把该密码修改为  吗？\n（密码为空：以后修改、删除资料时不再询问资料修改密码）");
    // There is one '#' per UTF-16 unit typed, matching the '#' echo of the password box: "abc"
    // gives "确定要把该密码修改为 ### 吗？".
    return QStringLiteral("确定要把该密码修改为 ") + QString(typed.size(), QLatin1Char('#')) +
           QStringLiteral(" 吗？");
}

} // namespace

SettingsPage::SettingsPage(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    // Icons are looked up by plain concatenation onto programFolder, so that folder text must end
    // with a separator.
    const QString res = m_ctx.session.programFolder + QStringLiteral("Res/");
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);

    // Left column: the three doors to other windows.
    auto *doors = new QVBoxLayout;
    auto *users = pageButton(this, QStringLiteral("ButtonUsers"), QStringLiteral("用户权限管理"),
                             res + QStringLiteral("IconUsers.png"));
    // The user rights dialog is modal and lives on the stack, so it is destroyed as soon as exec
    // returns.
    connect(users, &QToolButton::clicked, this, [this] {
        TFormPower w(m_ctx, this);
        w.exec();
    });
    auto *designer = pageButton(this, QStringLiteral("ButtonDesigner"), QStringLiteral("软件单据设计"),
                                res + QStringLiteral("IconDesign.png"));
    connect(designer, &QToolButton::clicked, this, [this] { billstyle::showDesigner(m_ctx, this); });
    auto *style = pageButton(this, QStringLiteral("ButtonBillStyle"), QStringLiteral("单据样式设置"),
                             res + QStringLiteral("IconBillStyle.png"));
    connect(style, &QToolButton::clicked, this, [this] { billstyle::showBillStyle(m_ctx, this); });
    doors->addWidget(users);
    doors->addWidget(designer);
    doors->addWidget(style);
    doors->addStretch(1);
    // The door column spans both grid rows, beside the settings block above and the parameter
    // lists below.
    grid->addLayout(doors, 0, 0, 2, 1);

    // Machine settings and the data-edit password, two by two.
    auto *settingsGrid = new QGridLayout;
    settingsGrid->setHorizontalSpacing(10);
    m_screen = new QComboBox(this);
    m_screen->setObjectName(QStringLiteral("ComboScreen"));
    // Only these two items, in this order: load() maps the stored value to index 0 for the 1024
    // text and to index 1 for anything else, and saveScreenMode stores the current text itself.
    m_screen->addItems({keys::kScreen1024, keys::kScreen1440});
    auto *screenOk = okButton(this, QStringLiteral("ButtonScreenOK"));
    connect(screenOk, &QPushButton::clicked, this, &SettingsPage::saveScreenMode);
    settingsGrid->addWidget(choiceGroup(this, QStringLiteral("屏幕显示模式"), m_screen, screenOk), 0, 0);

    m_printMode = new QComboBox(this);
    m_printMode->setObjectName(QStringLiteral("ComboPrintMode"));
    m_printMode->addItems({keys::kPrintModeAuto, keys::kPrintModeManual});
    auto *printModeOk = okButton(this, QStringLiteral("ButtonPrintModeOK"));
    connect(printModeOk, &QPushButton::clicked, this, &SettingsPage::savePrintMode);
    settingsGrid->addWidget(choiceGroup(this, QStringLiteral("单据打印设置"), m_printMode, printModeOk), 0,
                            1);

    m_printType = new QComboBox(this);
    m_printType->setObjectName(QStringLiteral("ComboPrintType"));
    m_printType->addItems({keys::kPrintPortrait, keys::kPrintLandscape});
    auto *printTypeOk = okButton(this, QStringLiteral("ButtonPrintTypeOK"));
    connect(printTypeOk, &QPushButton::clicked, this, &SettingsPage::savePrintType);
    settingsGrid->addWidget(choiceGroup(this, QStringLiteral("报表打印设置"), m_printType, printTypeOk), 1,
                            0);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("EditPowerEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 35;")); // "#"
    m_password->setToolTip(QStringLiteral("输入新密码后按“确定”；留空并确定则取消密码"));
    auto *pwOk = okButton(this, QStringLiteral("ButtonPasswordOK"));
    connect(pwOk, &QPushButton::clicked, this, &SettingsPage::savePassword);
    settingsGrid->addWidget(choiceGroup(this, QStringLiteral("资料修改密码"), m_password, pwOk), 1, 1);

    m_autoBackup = new QComboBox(this);
    m_autoBackup->setObjectName(QStringLiteral("ComboAutoBackup"));
    // Index 0 means on, because saveAutoBackup writes "1" for index 0 and "0" otherwise.
    m_autoBackup->addItems({kAutoBackupOn, kAutoBackupOff});
    m_autoBackup->setToolTip(QStringLiteral("每天第一次退出软件时，把当前帐套备份到“数据库备份”文件夹，"
                                            "保留最近10份自动备份；手工备份不受影响"));
    auto *autoBackupOk = okButton(this, QStringLiteral("ButtonAutoBackupOK"));
    connect(autoBackupOk, &QPushButton::clicked, this, &SettingsPage::saveAutoBackup);
    settingsGrid->addWidget(choiceGroup(this, QStringLiteral("自动备份"), m_autoBackup, autoBackupOk), 2, 0);

    m_costMethod = new QComboBox(this);
    m_costMethod->setObjectName(QStringLiteral("ComboCostMethod"));
    // The choice is saved by its shown name through methodFromName, so the box must hold exactly
    // the names methodNames returned.
    m_costMethod->addItems(costing::methodNames());
    m_costMethod->setToolTip(
        QStringLiteral("销售利润、货品单据报表的成本与利润、库存金额和经营概况按此方式计算成本"));
    auto *costOk = okButton(this, QStringLiteral("ButtonCostMethodOK"));
    connect(costOk, &QPushButton::clicked, this, &SettingsPage::saveCostMethod);
    settingsGrid->addWidget(choiceGroup(this, costing::kSettingCaption, m_costMethod, costOk), 2, 1);

    // What the till receipts (bill styles "58毫米小票" and "80毫米小票") print
    // besides the bill.
    auto *receiptGroup = new QGroupBox(QStringLiteral("小票内容"), this);
    auto *receiptRow = new QHBoxLayout(receiptGroup);
    m_receiptQr = new QLineEdit(this);
    m_receiptQr->setObjectName(QStringLiteral("EditReceiptQr"));
    // Typing stops at receipt::kMaxQrLength characters.
    m_receiptQr->setMaxLength(receipt::kMaxQrLength);
    m_receiptQr->setPlaceholderText(QStringLiteral("收款码链接等，留空则不印二维码"));
    m_receiptQr->setToolTip(QStringLiteral("印在小票末尾的二维码内容，例如店铺的收款码链接"));
    // Items are added in load(), because the list depends on the picture files present and on the
    // stored choice at that time.
    m_receiptPicture = new QComboBox(this);
    m_receiptPicture->setObjectName(QStringLiteral("ComboReceiptPicture"));
    m_receiptPicture->setToolTip(QStringLiteral("印在小票开头的图片（如店标），放在程序 Res 文件夹中的"
                                                "png、jpg 或 bmp 文件"));
    auto *receiptOk = okButton(this, QStringLiteral("ButtonReceiptOK"));
    connect(receiptOk, &QPushButton::clicked, this, &SettingsPage::saveReceipt);
    auto *qrLabel = new QLabel(receipt::kQrCaption + QStringLiteral("："), this);
    qrLabel->setBuddy(m_receiptQr);
    auto *pictureLabel = new QLabel(receipt::kPictureCaption + QStringLiteral("："), this);
    pictureLabel->setBuddy(m_receiptPicture);
    receiptRow->addWidget(qrLabel);
    receiptRow->addWidget(m_receiptQr, 2);
    receiptRow->addWidget(pictureLabel);
    receiptRow->addWidget(m_receiptPicture, 1);
    receiptRow->addWidget(receiptOk);
    // The receipt row spans both columns of the settings block, under the three rows of paired
    // groups.
    settingsGrid->addWidget(receiptGroup, 3, 0, 1, 2);
    grid->addLayout(settingsGrid, 0, 1);

    // The three parameter columns.
    auto *params = new QGroupBox(QStringLiteral("财务单据参数"), this);
    auto *paramRow = new QHBoxLayout(params);
    // Types 1 to 3 are the money-bill parameter kinds and the fourth column holds the write-off
    // reasons; load() walks every type up to WriteOffReason.
    for (int type = 1; type <= 3; ++type)
        paramRow->addWidget(buildParameterColumn(type));
    // The reasons of a write-off line, edited the same way.
    paramRow->addWidget(buildParameterColumn(parameters::WriteOffReason));
    grid->addWidget(params, 1, 1);
    // Column 1 and row 1 take all the spare room, so the parameter lists get the extra height and
    // the right side gets the extra width.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
}

QWidget *SettingsPage::buildParameterColumn(int type)
{
    // The type must be 1 to 4, since it indexes both these tags and m_lists. The tag names the
    // widgets: type 2 gives the list "ListType" and the buttons "ButtonAddType",
    // "ButtonChangeType" and "ButtonDeleteType".
    static const char *names[4] = {"Kind", "Type", "Token", "Reason"};
    const QString tag = QString::fromLatin1(names[type - 1]);
    auto *col = new QWidget(this);
    auto *l = new QVBoxLayout(col);
    l->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QLabel(parameters::texts(type).heading, col);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; color: #13396b; padding: 3px;"
                                          " background: #dce8f6; border: 1px solid #9db7d8;"));
    l->addWidget(heading);
    auto *list = new QListWidget(col);
    list->setObjectName(QStringLiteral("List") + tag);
    // Stored here so that parameterList(type) and the slots find this list by the same type
    // number.
    m_lists[type - 1] = list;
    // A double-click on an entry opens the same change prompt as the change button.
    connect(list, &QListWidget::itemDoubleClicked, this, [this, type] { changeParameter(type); });
    l->addWidget(list, 1);
    auto *buttons = new QHBoxLayout;
    // Each button is described by its name part, its caption and the member slot it calls with
    // this column's type.
    const struct {
        const char *name;
        QString text;
        void (SettingsPage::*slot)(int);
    } defs[3] = {{"Add", QStringLiteral("新增"), &SettingsPage::addParameter},
                 {"Change", QStringLiteral("修改"), &SettingsPage::changeParameter},
                 {"Delete", QStringLiteral("删除"), &SettingsPage::deleteParameter}};
    for (const auto &d : defs) {
        auto *b = new QPushButton(d.text, col);
        b->setObjectName(QStringLiteral("Button") + QString::fromLatin1(d.name) + tag);
        b->setMinimumWidth(44);
        // The ignored width lets the three buttons share a narrow column, down to their minimum
        // width, instead of widening it.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        const auto slot = d.slot;
        // defs is local to this function, so the slot pointer is captured by value rather than
        // reached through d.
        connect(b, &QPushButton::clicked, this, [this, slot, type] { (this->*slot)(type); });
        buttons->addWidget(b);
    }
    l->addLayout(buttons);
    return col;
}

void SettingsPage::load()
{
    // The lists reload first. A list that fails keeps its old entries and shows its failure, and
    // loading goes on with the rest.
    for (int type = 1; type <= parameters::WriteOffReason; ++type)
        loadParameters(type);
    const Settings s = m_ctx.settings();
    // Any stored text other than the exact expected one selects the second entry; for example, an
    // empty screen value shows the 1440 item.
    m_screen->setCurrentIndex(s.value(keys::kScreenPixel) == keys::kScreen1024 ? 0 : 1);
    m_printType->setCurrentIndex(s.value(keys::kPrintType) == keys::kPrintPortrait ? 0 : 1);
    m_printMode->setCurrentIndex(s.value(keys::kPrintMode) == keys::kPrintModeAuto ? 0 : 1);
    // Only an explicit "0" shows auto backup as off; any other value, the empty one included,
    // shows it on.
    m_autoBackup->setCurrentIndex(s.value(keys::kAutoBackup) == QLatin1String("0") ? 1 : 0);
    // Index 1 is taken as the average method, and every other stored method selects index 0.
    m_costMethod->setCurrentIndex(costing::storedMethod(m_ctx.db) == costing::CostMethod::Average ? 1 : 0);

    receipt::Options extras;
    // A failed read is reported, but the boxes are still filled from extras as it then stands.
    if (const Outcome o = receipt::load(m_ctx.db, extras); !o)
        m_ctx.prompt.failure(o);
    m_receiptQr->setText(extras.qr);
    // The pictures there are now; a chosen one since removed stays shown (and
    // prints nothing) until another is chosen.
    m_receiptPicture->clear();
    m_receiptPicture->addItem(kNoPicture, QString());
    QStringList pictures = receipt::pictureFiles(m_ctx.session.programFolder);
    if (!extras.picture.isEmpty() && !pictures.contains(extras.picture))
        pictures.prepend(extras.picture);
    for (const QString &name : std::as_const(pictures))
        m_receiptPicture->addItem(name, name);
    // findData returns -1 when nothing matches, and that falls back to index 0, the no-picture
    // item. An empty stored picture also matches that item's empty data.
    m_receiptPicture->setCurrentIndex(std::max(0, m_receiptPicture->findData(extras.picture)));

    // The stored password is never shown; the box only tells whether one is set.
    m_password->clear();
    switch (editpassword::state(m_ctx.db)) {
    case editpassword::State::Required:
        m_password->setPlaceholderText(QStringLiteral("已设置密码（不显示）"));
        break;
    case editpassword::State::NotRequired:
        m_password->setPlaceholderText(QStringLiteral("未设置密码"));
        break;
    // On a failed read the placeholder keeps whatever the previous load set.
    case editpassword::State::Failed:
        m_ctx.prompt.error(kMsgOpenFailed);
        break;
    }
}

void SettingsPage::loadParameters(int type)
{
    QListWidget *list = parameterList(type);
    Outcome o;
    const QStringList values = parameters::list(m_ctx.db, type, o);
    // On failure the list is left untouched rather than cleared.
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    list->clear();
    list->addItems(values);
    // Selecting the last row leaves any non-empty list with a current, selected item ready for
    // change and delete.
    if (list->count() > 0)
        list->setCurrentRow(list->count() - 1);
}

void SettingsPage::addParameter(int type)
{
    const auto answer = m_ctx.prompt.askText(parameters::kCaption, parameters::texts(type).askNew, QString());
    // A cancelled prompt adds nothing. A confirmed empty text still goes to parameters::add, and
    // its outcome decides.
    if (!answer)
        return;
    const Outcome o = parameters::add(m_ctx.db, type, *answer);
    if (!o) {
        m_ctx.prompt.warn(o.message);
        return;
    }
    loadParameters(type);
}

void SettingsPage::changeParameter(int type)
{
    QListWidget *list = parameterList(type);
    QListWidgetItem *item = list->currentItem();
    // A current item that is not selected counts as no selection, so a stale current row is never
    // acted on.
    if (!item || !item->isSelected()) {
        m_ctx.prompt.warn(parameters::texts(type).selectChange);
        list->setFocus();
        return;
    }
    const QString old = item->text();
    const auto answer = m_ctx.prompt.askText(parameters::kCaption, parameters::texts(type).askChange, old);
    if (!answer)
        return;
    // An unchanged non-empty text needs no write. An empty answer always goes on to
    // parameters::change, which reports its own message.
    if (*answer == old && !answer->isEmpty())
        return;
    const Outcome o = parameters::change(m_ctx.db, type, old, *answer);
    if (!o) {
        m_ctx.prompt.warn(o.message);
        return;
    }
    loadParameters(type);
}

void SettingsPage::deleteParameter(int type)
{
    QListWidget *list = parameterList(type);
    QListWidgetItem *item = list->currentItem();
    if (!item || !item->isSelected()) {
        m_ctx.prompt.warn(parameters::texts(type).selectDelete);
        list->setFocus();
        return;
    }
    const QString value = item->text();
    // This check runs before the question, so when it fails only its message is shown and no
    // confirmation is asked.
    Outcome o = parameters::checkPresent(m_ctx.db, type, value);
    if (!o) {
        m_ctx.prompt.warn(o.message);
        return;
    }
    if (!m_ctx.prompt.question(parameters::kMsgDeleteQuestion, parameters::kMsgDeleteTitle))
        return;
    // o is reused for the outcome of the removal.
    if (!(o = parameters::remove(m_ctx.db, type, value))) {
        m_ctx.prompt.warn(o.message);
        return;
    }
    loadParameters(type);
}

void SettingsPage::saveScreenMode()
{
    const QString v = m_screen->currentText();
    // settings() opens the settings file afresh on each call. A false result from setValue shows
    // the write failure instead of the success note.
    if (!m_ctx.settings().setValue(keys::kScreenPixel, v)) {
        m_ctx.prompt.error(QStringLiteral("设置文件写入失败"));
        return;
    }
    m_ctx.prompt.info(QStringLiteral("显示模式设置为：") + v);
}

void SettingsPage::savePrintMode()
{
    const QString v = m_printMode->currentText();
    if (!m_ctx.settings().setValue(keys::kPrintMode, v)) {
        m_ctx.prompt.error(QStringLiteral("设置文件写入失败"));
        return;
    }
    m_ctx.prompt.info(QStringLiteral("单据打印方式设置为：") + v);
}

void SettingsPage::saveAutoBackup()
{
    // Index 0 is the on item and is stored as "1"; load() reads only "0" as off.
    const bool on = m_autoBackup->currentIndex() == 0;
    if (!m_ctx.settings().setValue(keys::kAutoBackup, on ? QStringLiteral("1") : QStringLiteral("0"))) {
        m_ctx.prompt.error(QStringLiteral("设置文件写入失败"));
        return;
    }
    m_ctx.prompt.info(QStringLiteral("自动备份设置为：") + m_autoBackup->currentText());
}

void SettingsPage::saveCostMethod()
{
    // The box text is turned back into a method by name, so the entries must stay the names
    // methodNames gives.
    const Outcome o =
        costing::setStoredMethod(m_ctx.db, costing::methodFromName(m_costMethod->currentText()));
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    m_ctx.prompt.info(QStringLiteral("成本计价方式设置为：") + m_costMethod->currentText());
}

void SettingsPage::saveReceipt()
{
    const Outcome o = receipt::save(
        m_ctx.db, receipt::Options{m_receiptQr->text(), m_receiptPicture->currentData().toString()});
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    m_ctx.prompt.info(QStringLiteral("小票内容设置成功"));
}

void SettingsPage::savePrintType()
{
    const QString v = m_printType->currentText();
    if (!m_ctx.settings().setValue(keys::kPrintType, v)) {
        m_ctx.prompt.error(QStringLiteral("设置文件写入失败"));
        return;
    }
    m_ctx.prompt.info(QStringLiteral("报表打印方式设置为：") + v);
}

void SettingsPage::savePassword()
{
    const QString typed = m_password->text();
    // Declining the question leaves the stored password and the box as they are.
    if (!m_ctx.prompt.question(maskedConfirmation(typed), QStringLiteral("修改确认")))
        return;
    const Outcome o = parameters::setEditPassword(m_ctx.db, typed);
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    m_ctx.prompt.info(QStringLiteral("密码修改成功"));
    // Reloading clears the box and sets its placeholder to show whether a password is now set. It
    // also reloads every list and box on the page.
    load();
}

} // namespace th
