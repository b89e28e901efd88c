#pragma once
// MainStatusBar: the main window's status bar — open account set, signed-in
// user, module and working date.
#include <QStatusBar>

class QLabel;

namespace th {

class Database;
class Session;

class MainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit MainStatusBar(QWidget *parent = nullptr);

    // Shows the state of the open account set and the process state.
    void showState(const Database &db, const Session &session);

    // The four texts, left to right: "帐套：…", "操作员：…", "模块：…", "工作日期：…".
    QStringList texts() const;

private:
    QLabel *m_fields[4];
};

} // namespace th
