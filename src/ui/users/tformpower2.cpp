/*
 * Edits one user's name, password, enabled flag, five module flags and six rights through line
 * edits and check boxes. The constructor only builds the widgets, so load must be called before
 * exec: it fills them with defaults for "新增", or from users::read for m_index otherwise. save
 * gathers the widgets into a users::Input and calls users::add or users::update. m_modules and
 * m_rights follow the order of the kModuleNames and kRightNames tables, and load and save index
 * them by those same positions.
 */
#include "ui/users/tformpower2.h"

#include "core/users/userstore.h"
#include "ui/shared/okcancelbuttons.h"
#include "ui/shared/shortcutkeys.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace th {

namespace {
// Object names for the module boxes, in the order of the Input fields buy, sell, money, store and
// setting; check finds boxes by these names.
const char *kModuleNames[5] = {"CheckBuy", "CheckSell", "CheckMoney", "CheckStore", "CheckSetting"};
// Object names for the rights boxes, in the order add, edit, remove, allData, reports and
// stockCount that load and save use.
const char *kRightNames[6] = {"CheckAdd",     "CheckEdit",    "CheckDelete",
                              "CheckAllData", "CheckReports", "CheckStockCount"};
} // namespace

TFormPower2::TFormPower2(AppContext &ctx, const QString &mode, qint64 index, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_mode(mode), m_index(index)
{
    setObjectName(QStringLiteral("TFormPower2"));
    setWindowTitle(QStringLiteral("用户权限设置"));

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("EditName"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("EditPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 35;")); // "#"
    m_removePassword = new QCheckBox(QStringLiteral("清除密码（设为空密码）"), this);
    m_removePassword->setObjectName(QStringLiteral("CheckRemovePassword"));
    // Ticking the remove box disables and empties the password field; unticking only enables it
    // again. save checks the remove box before it reads the text.
    connect(m_removePassword, &QCheckBox::toggled, m_password, [this](bool on) {
        m_password->setEnabled(!on);
        if (on)
            m_password->clear();
    });
    m_enabled = new QCheckBox(QStringLiteral("用户已启用"), this);
    m_enabled->setObjectName(QStringLiteral("CheckEnabled"));

    auto *form = new QFormLayout;
    form->setContentsMargins(16, 8, 16, 4);
    form->setVerticalSpacing(8);
    form->addRow(QStringLiteral("用户名称："), m_name);
    auto *pwBox = new QVBoxLayout;
    pwBox->addWidget(m_password);
    pwBox->addWidget(m_removePassword);
    form->addRow(QStringLiteral("用户密码："), pwBox);
    form->addRow(QStringLiteral("状态："), m_enabled);

    auto *modules = new QGridLayout;
    const QString moduleTexts[5] = {QStringLiteral("采购管理"), QStringLiteral("销售管理"),
                                    QStringLiteral("财务管理"), QStringLiteral("仓库管理"),
                                    QStringLiteral("软件设置及数据维护")};
    for (int i = 0; i < 5; ++i) {
        m_modules[i] = new QCheckBox(moduleTexts[i], this);
        m_modules[i]->setObjectName(QString::fromLatin1(kModuleNames[i]));
        // Three boxes per row: i / 3 and i % 3 put items 0 to 2 on row 0 and items 3 and 4 on row
        // 1.
        modules->addWidget(m_modules[i], i / 3, i % 3);
    }
    form->addRow(QStringLiteral("管理模块："), modules);

    auto *rights = new QVBoxLayout;
    const QString rightTexts[kRightCount][2] = {
        {QStringLiteral("【新增单据】："),
         QStringLiteral("能够在软件中使用各种新增按钮，新增进出货单据，财务单据")},
        {QStringLiteral("【修改单据】："),
         QStringLiteral("能够在软件中使用各种修改按钮，修改进出货单据，财务单据")},
        {QStringLiteral("【删除单据】："),
         QStringLiteral("能够在软件中使用各种删除按钮，删除进出货单据，财务单据")},
        {QStringLiteral("【数据总览】："),
         QStringLiteral("能够看见软件中所有的数据记录，包括其他用户所录入的数据")},
        {QStringLiteral("【经营报表】："),
         QStringLiteral("能够查看软件中的各种高级报表，包括利润报表，财务报表等")},
        {QStringLiteral("【库存盘点】："),
         QStringLiteral("能够在仓库管理中开始、录入、完成或取消库存盘点，按实盘数量调整库存")}};
    for (int i = 0; i < kRightCount; ++i) {
        auto *row = new QHBoxLayout;
        m_rights[i] = new QCheckBox(rightTexts[i][0], this);
        m_rights[i]->setObjectName(QString::fromLatin1(kRightNames[i]));
        auto *note = new QLabel(rightTexts[i][1], this);
        note->setStyleSheet(QStringLiteral("color: #555;"));
        row->addWidget(m_rights[i]);
        row->addWidget(note, 1);
        rights->addLayout(row);
    }
    form->addRow(QStringLiteral("权限设置："), rights);

    auto *buttons = okCancelButtons(this, false);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormPower2::save);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 12);
    auto *banner = new QLabel(this);
    banner->setPixmap(QPixmap(m_ctx.session.programFolder + QStringLiteral("Res/BannerUsers.png")));
    // Wider windows continue the banner's right-hand colour.
    banner->setStyleSheet(QStringLiteral("background: #6aa3e8;"));
    main->addWidget(banner);
    main->addLayout(form);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(16, 0, 16, 0);
    buttonRow->addWidget(buttons);
    main->addLayout(buttonRow);
    // Ctrl+S saves as "确定" does.
    bindKey(this, findChild<QAbstractButton *>(QStringLiteral("ButtonOK")), keySave());
}

QCheckBox *TFormPower2::check(const QString &objectName) const
{
    return findChild<QCheckBox *>(objectName);
}

bool TFormPower2::load()
{
    // Gathers every check box except the remove-password one, so they can all be enabled or locked
    // together.
    QList<QCheckBox *> boxes = {m_enabled};
    for (int i = 0; i < 5; ++i)
        boxes << m_modules[i];
    for (QCheckBox *r : m_rights)
        boxes << r;
    // The password text and the remove box are reset on each load, so a reused form never carries
    // over an earlier entry.
    m_password->clear();
    m_removePassword->setChecked(false);
    if (m_mode == QStringLiteral("新增")) {
        m_name->clear();
        m_name->setEnabled(true);
        for (QCheckBox *b : boxes)
            b->setEnabled(true);
        m_enabled->setChecked(true);
        // Defaults for a new user: the first four modules are on, settings is off, and only the
        // first three rights (add, edit and delete) are on.
        for (int i = 0; i < 4; ++i)
            m_modules[i]->setChecked(true);
        m_modules[4]->setChecked(false);
        for (int i = 0; i < kRightCount; ++i)
            m_rights[i]->setChecked(i < 3);
        // A new user has no stored password, so there is nothing to remove and the remove box is
        // hidden.
        m_hadPassword = false;
        m_password->setPlaceholderText(QStringLiteral("留空表示没有密码"));
        m_removePassword->hide();
        return true;
    }
    Outcome o;
    const std::optional<users::User> u = users::read(m_ctx.db, m_index, o);
    if (!o) {
        m_ctx.prompt.failure(o);
        return false;
    }
    if (!u) {
        m_ctx.prompt.warn(users::kMsgNotFound);
        return false;
    }
    m_name->setText(u->name);
    m_hadPassword = u->hasPassword;
    m_password->setPlaceholderText(u->hasPassword ? QStringLiteral("已设置密码：留空保持不变")
                                                  : QStringLiteral("当前没有密码：留空保持不变"));
    // The remove box is offered only when there is a stored password to clear.
    m_removePassword->setVisible(u->hasPassword);
    m_enabled->setChecked(u->enabled);
    const bool modules[5] = {u->buy, u->sell, u->money, u->store, u->setting};
    const bool rights[kRightCount] = {u->rights.add,     u->rights.edit,    u->rights.remove,
                                      u->rights.allData, u->rights.reports, u->rights.stockCount};
    for (int i = 0; i < 5; ++i)
        m_modules[i]->setChecked(modules[i]);
    for (int i = 0; i < kRightCount; ++i)
        m_rights[i]->setChecked(rights[i]);
    // For users that users::isFixedUser reports as fixed, the name and every flag box are locked;
    // the password field and its remove box stay usable.
    const bool fixed = users::isFixedUser(u->name);
    m_name->setEnabled(!fixed);
    for (QCheckBox *b : boxes)
        b->setEnabled(!fixed);
    return true;
}

void TFormPower2::save()
{
    users::Input in;
    in.name = m_name->text();
    in.enabled = m_enabled->isChecked();
    in.buy = m_modules[0]->isChecked();
    in.sell = m_modules[1]->isChecked();
    in.money = m_modules[2]->isChecked();
    in.store = m_modules[3]->isChecked();
    in.setting = m_modules[4]->isChecked();
    in.rights.add = m_rights[0]->isChecked();
    in.rights.edit = m_rights[1]->isChecked();
    in.rights.remove = m_rights[2]->isChecked();
    in.rights.allData = m_rights[3]->isChecked();
    in.rights.reports = m_rights[4]->isChecked();
    in.rights.stockCount = m_rights[5]->isChecked();
    // Remove takes precedence over any typed text. With neither, in.password keeps the value
    // users::Input starts with.
    if (m_removePassword->isChecked()) {
        in.password = users::Input::Password::Remove;
    } else if (!m_password->text().isEmpty()) {
        in.password = users::Input::Password::Set;
        in.newPassword = m_password->text();
    }

    const bool isNew = m_mode == QStringLiteral("新增");
    const Outcome o = isNew ? users::add(m_ctx.db, in) : users::update(m_ctx.db, m_index, in);
    if (!o) {
        m_ctx.prompt.warn(o.message);
        // The store's outcome can name a widget to focus, and only the name field is handled here.
        if (o.focus == QStringLiteral("EditName"))
            m_name->setFocus();
        return;
    }
    // The dialog accepts only after the store call succeeds, so a rejected save stays open with
    // the entries intact.
    m_ctx.prompt.info(isNew ? users::createdMessage(in.name) : users::kMsgUpdated);
    accept();
}

} // namespace th
