#pragma once
// TFormLogin: "《塔利进销存》" — the navigator board: sign in, then choose a module.
#include "ui/shared/appcontext.h"

#include <QDialog>
#include <functional>

class QFrame;
class QLabel;

namespace th {

class PictureButton;

class TFormLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFormLogin(AppContext &ctx, QWidget *parent = nullptr);

    enum Button {
        Title,
        Online,
        Help,
        Exit,
        SignIn,
        Buy,
        Sell,
        Money,
        Store,
        Setting,
        Maintain,
        ButtonCount
    };

    // Title shown, top buttons hidden, module buttons and the "密码为空" label by the data.
    void prepare();
    // The title click: the top buttons take its place.
    void showTopButtons();
    // The sign-in button: the sign-in window, then the module buttons of the new user.
    void signIn();
    // A module button: the module becomes current and the navigator closes with OK.
    void chooseModule(const QString &module);
    void updateModuleButtons();

    PictureButton *button(Button b) const { return m_buttons[b]; }
    QFrame *emptyPasswordFrame() const { return m_emptyFrame; }
    // The sign-in window; tests replace it. True when somebody signed in.
    std::function<bool()> showSignIn;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void highlightOnly(PictureButton *b);
    void focusFirstChoice();

    AppContext &m_ctx;
    PictureButton *m_buttons[ButtonCount] = {};
    QFrame *m_emptyFrame = nullptr;
    QLabel *m_userLabel = nullptr;
};

} // namespace th
