/*
 * Dialog that creates or edits one entry of the account-set list. The constructor builds the
 * fields and keeps the read-only path field in step with them: while the set is local, a name
 * change proposes a path; while the server box is checked, the server's location text is used
 * instead. load() fills the fields from row m_index or clears them for a new set, and the
 * account-set list calls it before exec(). save() builds an accountsets::Input from m_storedPath
 * and the fields, may ask to join an existing server database, writes through join, create or
 * update, and closes with OK only on success.
 */
#include "ui/accountsets/tformdb.h"

#include "core/accountsets/accountsetstore.h"
#include "core/common/dates.h"
#include "core/db/serveradmin.h"
#include "ui/shared/datepicker.h"
#include "ui/shared/okcancelbuttons.h"
#include "ui/shared/serverfields.h"
#include "ui/shared/shortcutkeys.h"

#include <QAbstractButton>
#include <QCheckBox>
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
    // The path is only derived, never typed; the field shows an expanded, native form while
    // m_storedPath keeps the form that is saved.
    m_path->setReadOnly(true);
    m_path->setStyleSheet(QStringLiteral("background: #f0f0f0; color: #555;"));
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("EditRemark"));
    m_tips = new QLineEdit(this);
    m_tips->setObjectName(QStringLiteral("EditTips"));
    m_date = datePicker(this, QStringLiteral("DateCreate"), QStringLiteral("创建时间"));
    // Each edit of the name proposes a fresh path, but only while the set is local; a server set's
    // path comes from the server fields.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &name) {
        if (!m_server->isChecked())
            setPath(accountsets::proposedPath(m_ctx.session, name));
    });

    // A set on a database server, for several stations on the same books.
    m_server = new QCheckBox(QStringLiteral("帐套存放在数据库服务器上（多台电脑共用）"), this);
    m_server->setObjectName(QStringLiteral("CheckServer"));
    m_serverBox = new ServerFields(this);
    // Edits in the server fields rewrite the path only while the checkbox is on, so a hidden box
    // cannot overwrite a local path.
    connect(m_serverBox, &ServerFields::changed, this, [this] {
        if (m_server->isChecked())
            setPath(serverText());
    });
    connect(m_server, &QCheckBox::toggled, this, &TFormDB::showServerFields);

    auto *form = new QFormLayout;
    form->setContentsMargins(16, 12, 16, 4);
    form->addRow(QStringLiteral("帐套名称："), m_name);
    form->addRow(QString(), m_server);
    form->addRow(m_serverBox);
    form->addRow(QStringLiteral("帐套路径："), m_path);
    form->addRow(QStringLiteral("帐套介绍："), m_remark);
    form->addRow(QStringLiteral("帐套提示："), m_tips);
    form->addRow(QStringLiteral("创建时间："), m_date);

    auto *buttons = okCancelButtons(this, true);
    // Accepted goes to save() rather than accept(), so the dialog closes only when save() itself
    // calls accept() after a successful write.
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
    // Hidden until the checkbox is toggled; showServerFields() shows it.
    m_serverBox->setVisible(false);
    // Tab reads the form top down: the server's fields under their box.
    QList<QWidget *> chain{m_name, m_server};
    // Only children that take Tab focus join the chain, in findChildren order, between the
    // checkbox and the path; the fields after the path keep their default order.
    for (QWidget *w : m_serverBox->findChildren<QWidget *>())
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w;
    chain << m_path;
    // setTabOrder links each widget to the next, so a chain of n widgets makes n-1 links.
    for (int i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
    // Ctrl+S saves as "确定" does.
    bindKey(this, findChild<QAbstractButton *>(QStringLiteral("ButtonOK")), keySave());
}

QString TFormDB::serverText() const
{
    return m_serverBox->location().toText();
}

// Toggling the checkbox switches the path between the server text and the path proposed for the
// current name; adjustSize() lets the dialog grow or shrink with the box.
void TFormDB::showServerFields(bool on)
{
    m_serverBox->setVisible(on);
    setPath(on ? serverText() : accountsets::proposedPath(m_ctx.session, m_name->text()));
    adjustSize();
}

// The display runs the stored form through expandRunPath and native separators; only m_storedPath
// is ever saved.
void TFormDB::setPath(const QString &stored)
{
    m_storedPath = stored;
    m_path->setText(QDir::toNativeSeparators(m_ctx.session.expandRunPath(stored)));
}

bool TFormDB::load()
{
    // The server of an existing set is fixed; only a new set may choose one.
    m_server->setEnabled(m_mode == QStringLiteral("新增"));
    m_server->setChecked(false);
    if (m_mode == QStringLiteral("新增")) {
        // Blocking m_name keeps clear() and setText() from firing the name lambda, which would
        // replace the path set explicitly just after.
        const QSignalBlocker block(m_name);
        m_name->clear();
        m_remark->clear();
        m_tips->clear();
        setPath(m_ctx.session.defaultSetFolder);
        m_date->setDate(QDate::currentDate());
        return true;
    }
    // Two failures are kept apart: a false Outcome is a read error, while a good Outcome with no
    // record means the row is gone.
    Outcome o;
    const std::optional<accountsets::Record> r = accountsets::read(m_ctx.db, m_index, o);
    if (!o) {
        m_ctx.prompt.failure(o);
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
    // An invalid stored date falls back to today, so the picker always holds a valid date.
    m_date->setDate(r->created.isValid() ? r->created : QDate::currentDate());
    return true;
}

void TFormDB::save()
{
    accountsets::Input in;
    in.name = m_name->text();
    // For an edit this is the path load() stored; the two branches below replace it for a new set.
    in.path = m_storedPath;
    in.remark = m_remark->text();
    in.tips = m_tips->text();
    in.created = m_date->date();
    const bool isNew = m_mode == QStringLiteral("新增");
    if (isNew && m_server->isChecked()) {
        in.path = serverText();
        in.password = m_serverBox->password();
    } else if (isNew) {
        // A new local set takes the path proposed from the final name, whatever the field showed.
        in.path = accountsets::proposedPath(m_ctx.session, in.name);
    }
    // A server database that is already there (made from another computer) is
    // joined, never made again: only after the question, and only this list changes.
    bool join = false;
    if (isNew && m_server->isChecked()) {
        const ServerLocation where = m_serverBox->location();
        Outcome reached;
        // An incomplete location is not queried, and `there` stays false.
        const bool there = where.isComplete() && serveradmin::databaseExists(where, in.password, reached);
        if (!reached) {
            m_ctx.prompt.warn(reached.message);
            // If the server cannot be reached, nothing is written and the dialog stays open.
            return;
        }
        if (there) {
            // Declining leaves the dialog open with nothing written.
            if (!m_ctx.prompt.question(accountsets::kQuestionJoin.arg(where.server(), where.database),
                                       QStringLiteral("加入服务器帐套")))
                return;
            join = true;
        }
    }
    // Join records only the list entry for an existing server database; create handles every other
    // new set; update rewrites row m_index.
    const Outcome o = join    ? accountsets::join(m_ctx.db, in)
                      : isNew ? accountsets::create(m_ctx.db, m_ctx.session, in)
                              : accountsets::update(m_ctx.db, m_ctx.session, m_index, in);
    if (!o) {
        m_ctx.prompt.warn(o.message);
        // o.focus is matched against the object names set in the constructor (EditName, EditPath
        // and so on); if no widget matches, focus stays where it is.
        if (auto *w = findChild<QWidget *>(o.focus))
            w->setFocus();
        return;
    }
    m_ctx.prompt.info(join    ? accountsets::kMsgJoined
                      : isNew ? accountsets::kMsgCreated
                              : accountsets::kMsgUpdated);
    // Accepting makes showForm in the account-set list return true, which reloads its grid.
    accept();
}

} // namespace th
