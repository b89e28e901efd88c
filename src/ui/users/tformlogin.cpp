/*
 * Builds the start board: a fixed-size background with picture buttons placed from kButtons. Their
 * clicks sign in, open the online service or help, exit, or choose a module and accept. The
 * session's module and current user decide which module buttons show; prepare runs at construction
 * and again on every show, and signIn sets the session module after showSignIn succeeds. Hover is
 * exclusive: each button's hovered signal, and the bare board's move and enter events, go to
 * highlightOnly, which lights at most one button.
 */
#include "ui/users/tformlogin.h"

#include "core/users/userstore.h"
#include "ui/online/onlinelinks.h"
#include "ui/users/picturebutton.h"
#include "ui/users/tformlogin2.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

namespace th {

namespace {

// The board is drawn at this size; the pictures of Res/ are made to fit it.
constexpr int kBoardWidth = 660;
constexpr int kBoardHeight = 440;

// One board button; geometry is in board pixels, inside the 660 by 440 board.
struct ButtonDef {
    const char *objectName;
    const char *picture; // "Title" gives Res/Title.bmp and Res/ColorTitle.bmp
    QRect geometry;
    const char *name; // what a screen reader says for the picture
};

// Indexed by TFormLogin's Button values through m_buttons, so the order must follow that enum.
const ButtonDef kButtons[TFormLogin::ButtonCount] = {
    {"ImageTitle", "Title", QRect(0, 0, 660, 72), "《塔利进销存》"},
    {"ImageOnline", "Up1", QRect(300, 16, 112, 40), "在线服务"},
    {"ImageHelp", "Up2", QRect(418, 16, 112, 40), "软件帮助"},
    {"ImageExit", "Up4", QRect(536, 16, 112, 40), "退出软件"},
    {"ImageLogin", "Login", QRect(246, 150, 168, 168), "登录软件"},
    {"ImageBuy", "Left", QRect(24, 110, 200, 68), "采购管理"},
    {"ImageSell", "Right", QRect(436, 110, 200, 68), "销售管理"},
    {"ImageMoney", "Left2", QRect(24, 200, 200, 68), "财务管理"},
    {"ImageStore", "Right2", QRect(436, 200, 200, 68), "仓库管理"},
    {"ImageSetting", "Left3", QRect(24, 290, 200, 68), "参数设置"},
    {"ImageMaintain", "Right3", QRect(436, 290, 200, 68), "数据维护"},
};

} // namespace

TFormLogin::TFormLogin(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFormLogin"));
    setWindowTitle(QStringLiteral("《塔利进销存》"));
    // Only a title bar, with no close, minimise or maximise buttons, so leaving goes through the
    // exit picture or reject.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(kBoardWidth, kBoardHeight);
    setMouseTracking(true);

    const QString res = m_ctx.session.programFolder + QStringLiteral("Res/");
    auto *board = new QLabel(this);
    board->setObjectName(QStringLiteral("ImageBoard"));
    board->setGeometry(0, 0, kBoardWidth, kBoardHeight);
    board->setPixmap(QPixmap(res + QStringLiteral("Board.bmp")));
    board->setScaledContents(true);
    board->setMouseTracking(true);
    // The filter sees mouse moves over the bare board, where no button is, so highlighting can be
    // cleared there.
    board->installEventFilter(this);

    for (int i = 0; i < ButtonCount; ++i) {
        const QString pic = QString::fromLatin1(kButtons[i].picture);
        auto *b = new PictureButton(res + pic + QStringLiteral(".bmp"),
                                    res + QStringLiteral("Color") + pic + QStringLiteral(".bmp"),
                                    QString::fromUtf8(kButtons[i].name), this);
        b->setObjectName(QString::fromLatin1(kButtons[i].objectName));
        b->setGeometry(kButtons[i].geometry);
        connect(b, &PictureButton::hovered, this, &TFormLogin::highlightOnly);
        m_buttons[i] = b;
    }
    connect(m_buttons[Title], &PictureButton::clicked, this, &TFormLogin::showTopButtons);
    connect(m_buttons[Online], &PictureButton::clicked, this,
            [this] { online::showOnlineService(m_ctx, this); });
    connect(m_buttons[Help], &PictureButton::clicked, this, [this] { online::openHelp(m_ctx); });
    connect(m_buttons[Exit], &PictureButton::clicked, this, &QDialog::reject);
    connect(m_buttons[SignIn], &PictureButton::clicked, this, &TFormLogin::signIn);
    // Module buttons map to module names; each lambda gets its own copy, so every click passes its
    // own module.
    const struct {
        Button button;
        QString module;
    } modules[6] = {{Buy, modules::kBuy},     {Sell, modules::kSell},       {Money, modules::kMoney},
                    {Store, modules::kStore}, {Setting, modules::kSetting}, {Maintain, modules::kMaintain}};
    for (const auto &m : modules) {
        const QString module = m.module;
        connect(m_buttons[m.button], &PictureButton::clicked, this, [this, module] { chooseModule(module); });
    }

    // The empty-password warning and, once signed in, who is signed in share
    // the row under the sign-in picture, side by side and centred, clear of the
    // board's own text below it.
    auto *notes = new QWidget(this);
    notes->setObjectName(QStringLiteral("RowNotes"));
    // A 364-pixel row centred at (660-364)/2 = 148 from the left and 336 down, just below the
    // sign-in picture, which ends at 150+168 = 318.
    notes->setGeometry((kBoardWidth - 364) / 2, 336, 364, 30);
    auto *row = new QHBoxLayout(notes);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_emptyFrame = new QFrame(notes);
    m_emptyFrame->setObjectName(QStringLiteral("FrameEmptyPassword"));
    // 128 + 8 spacing + 228 = 364, the exact width of the row.
    m_emptyFrame->setFixedSize(128, 30);
    m_emptyFrame->setStyleSheet(
        QStringLiteral("#FrameEmptyPassword { background: #fff7d6; border: 1px solid #e0a800;"
                       " border-radius: 8px; }"));
    auto *emptyLabel = new QLabel(QStringLiteral("密码为空"), m_emptyFrame);
    emptyLabel->setObjectName(QStringLiteral("LabelEmptyPassword"));
    emptyLabel->setAlignment(Qt::AlignCenter);
    emptyLabel->setStyleSheet(QStringLiteral("color: #b34700; font-weight: bold;"));
    auto *l = new QVBoxLayout(m_emptyFrame);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(emptyLabel);
    m_emptyFrame->hide();

    m_userLabel = new QLabel(notes);
    m_userLabel->setObjectName(QStringLiteral("LabelUser"));
    m_userLabel->setFixedSize(228, 30);
    m_userLabel->setAlignment(Qt::AlignCenter);
    m_userLabel->setStyleSheet(QStringLiteral("#LabelUser { background: #eaf3ff; border: 1px solid #7aa7e0;"
                                              " border-radius: 8px; color: #1d4f91; font-weight: bold; }"));
    m_userLabel->hide();
    row->addStretch(1);
    row->addWidget(m_emptyFrame);
    row->addWidget(m_userLabel);
    row->addStretch(1);

    // The default sign-in opens the second dialog modally and counts only an accepted close as
    // success.
    showSignIn = [this] {
        TFormLogin2 w(m_ctx, this);
        w.prepare();
        return w.exec() == QDialog::Accepted;
    };
    prepare();
}

// Starts with the title shown and the top buttons hidden. The empty-password frame changes only
// when the check succeeds and returns a value; otherwise it keeps its state.
void TFormLogin::prepare()
{
    m_buttons[Title]->show();
    m_buttons[Online]->hide();
    m_buttons[Help]->hide();
    m_buttons[Exit]->hide();
    updateModuleButtons();
    focusFirstChoice();
    Outcome o;
    const std::optional<bool> empty = users::supervisorPasswordEmpty(m_ctx.db, o);
    if (!o)
        m_ctx.prompt.failure(o);
    else if (empty)
        m_emptyFrame->setVisible(*empty);
}

void TFormLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    prepare();
}

void TFormLogin::showTopButtons()
{
    // Focus moves to the online button only when the title held the keyboard focus, since hiding
    // the focused title would leave no focus.
    const bool keyboard = m_buttons[Title]->hasFocus();
    m_buttons[Title]->hide();
    m_buttons[Online]->show();
    m_buttons[Help]->show();
    m_buttons[Exit]->show();
    if (keyboard)
        m_buttons[Online]->setFocus();
}

void TFormLogin::updateModuleButtons()
{
    const Button buttons[6] = {Buy, Sell, Money, Store, Setting, Maintain};
    // Signed in means a module is set and a user name exists; with no module, every module button
    // is hidden and no user is read.
    const bool signedIn = m_ctx.session.module != modules::kNone && !m_ctx.session.currentUser.isEmpty();
    m_userLabel->setText(signedIn ? QStringLiteral("当前用户：") + m_ctx.session.currentUser : QString());
    m_userLabel->setVisible(signedIn);
    if (m_ctx.session.module == modules::kNone) {
        for (Button b : buttons)
            m_buttons[b]->hide();
        return;
    }
    Outcome o;
    const std::optional<users::User> u = users::readByName(m_ctx.db, m_ctx.session.currentUser, o);
    // A failed read is reported, and the buttons keep their current visibility.
    if (!o) {
        m_ctx.prompt.failure(o);
        return;
    }
    if (!u)
        return; // the user is gone: the buttons stay as they were
    // The setting and maintenance buttons both follow the user's setting flag.
    const bool flags[6] = {u->buy, u->sell, u->money, u->store, u->setting, u->setting};
    for (int i = 0; i < 6; ++i)
        m_buttons[buttons[i]]->setVisible(flags[i]);
}

void TFormLogin::focusFirstChoice()
{
    // Signed in, the keyboard starts on the first module; else on "登录软件".
    for (Button b : {Buy, Sell, Money, Store, Setting, Maintain})
        if (!m_buttons[b]->isHidden()) {
            m_buttons[b]->setFocus();
            return;
        }
    m_buttons[SignIn]->setFocus();
}

void TFormLogin::signIn()
{
    if (!showSignIn())
        return;
    // The admin user gets the admin value and any other user the user value, which
    // updateModuleButtons reads next.
    m_ctx.session.module =
        m_ctx.session.currentUser == kUserAdmin ? modules::kAdminSignedIn : modules::kUserSignedIn;
    updateModuleButtons();
    focusFirstChoice();
}

void TFormLogin::chooseModule(const QString &module)
{
    // The chosen module stays in the session for the caller after accept.
    m_ctx.session.module = module;
    accept();
}

void TFormLogin::highlightOnly(PictureButton *b)
{
    // nullptr clears every highlight; setHighlighted skips buttons already in the wanted state.
    for (PictureButton *other : m_buttons)
        other->setHighlighted(other == b);
}

void TFormLogin::leaveEvent(QEvent *event)
{
    QDialog::leaveEvent(event);
    highlightOnly(nullptr); // the mouse left the board
}

bool TFormLogin::eventFilter(QObject *watched, QEvent *event)
{
    // Buttons only report entering, so moving over the bare board clears the highlight until the
    // next button is entered.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
        if (watched->objectName() == QLatin1String("ImageBoard"))
            highlightOnly(nullptr);
    return QDialog::eventFilter(watched, event);
}

} // namespace th
