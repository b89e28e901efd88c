#include "ui/accountsets/tformdb.h"

#include "core/accountsets/accountsetstore.h"
#include "core/common/dates.h"
#include "ui/shared/okcancelbuttons.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace th {

TFormDB::TFormDB(AppContext &ctx, const QString &mode, qint64 index, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_mode(mode), m_index(index)
{
    setObjectName(QStringLiteral("TFormDB"));
    setWindowTitle(QStringLiteral("软件帐套管理"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("EditName"));
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("EditPath"));
    m_path->setReadOnly(true);
    m_path->setStyleSheet(QStringLiteral("background: #f0f0f0; color: #555;"));
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("EditRemark"));
    m_tips = new QLineEdit(this);
    m_tips->setObjectName(QStringLiteral("EditTips"));
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("DateCreate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(shownDateFormat());
    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString &name) { setPath(accountsets::proposedPath(m_ctx.session, name)); });

    auto *form = new QFormLayout;
    form->setContentsMargins(16, 12, 16, 4);
    form->addRow(QStringLiteral("帐套名称："), m_name);
    form->addRow(QStringLiteral("帐套路径："), m_path);
    form->addRow(QStringLiteral("帐套介绍："), m_remark);
    form->addRow(QStringLiteral("帐套提示："), m_tips);
    form->addRow(QStringLiteral("创建时间："), m_date);

    auto *buttons = okCancelButtons(this, true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormDB::save);

    auto *banner = new QLabel(this);
    banner->setPixmap(QPixmap(m_ctx.session.programFolder + QStringLiteral("Res/BannerDB.png")));
    // Wider windows continue the banner's right-hand colour.
    banner->setStyleSheet(QStringLiteral("background: #6aa3e8;"));
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 12);
    main->addWidget(banner);
    main->addLayout(form);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(buttons);
    main->addLayout(row);
    setMinimumWidth(480);
}

void TFormDB::setPath(const QString &stored)
{
    m_storedPath = stored;
    m_path->setText(QDir::toNativeSeparators(m_ctx.session.expandRunPath(stored)));
}

bool TFormDB::load()
{
    if (m_mode == QStringLiteral("新增")) {
        const QSignalBlocker block(m_name);
        m_name->clear();
        m_remark->clear();
        m_tips->clear();
        setPath(m_ctx.session.defaultSetFolder);
        m_date->setDate(QDate::currentDate());
        return true;
    }
    Outcome o;
    const std::optional<accountsets::Record> r = accountsets::read(m_ctx.db, m_index, o);
    if (!o) {
        m_ctx.prompt.error(o.message);
        return false;
    }
    if (!r) {
        m_ctx.prompt.warn(accountsets::kMsgNotFound);
        return false;
    }
    const QSignalBlocker block(m_name);
    m_name->setText(r->name);
    setPath(r->path);
    m_remark->setText(r->remark);
    m_tips->setText(r->tips);
    m_date->setDate(r->created.isValid() ? r->created : QDate::currentDate());
    return true;
}

void TFormDB::save()
{
    accountsets::Input in;
    in.name = m_name->text();
    in.path = m_storedPath;
    in.remark = m_remark->text();
    in.tips = m_tips->text();
    in.created = m_date->date();
    const bool isNew = m_mode == QStringLiteral("新增");
    if (isNew)
        in.path = accountsets::proposedPath(m_ctx.session, in.name);
    const Outcome o = isNew ? accountsets::create(m_ctx.db, m_ctx.session, in)
                            : accountsets::update(m_ctx.db, m_ctx.session, m_index, in);
    if (!o) {
        m_ctx.prompt.warn(o.message);
        if (o.focus == QStringLiteral("EditName"))
            m_name->setFocus();
        return;
    }
    m_ctx.prompt.info(isNew ? accountsets::kMsgCreated : accountsets::kMsgUpdated);
    accept();
}

} // namespace th
