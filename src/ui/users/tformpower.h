#pragma once
// TFormPower: the list of users with new, change and delete.
#include "ui/shared/appcontext.h"

#include <QDialog>
#include <functional>

class QTableWidget;

namespace th {

class TFormPower : public QDialog {
    Q_OBJECT
public:
    explicit TFormPower(AppContext &ctx, QWidget *parent = nullptr);

    void listUsers();
    void newUser();
    void editUser();
    void deleteUser();

    QTableWidget *grid() const { return m_grid; }
    // PowerIndex of the selected row, 0 when none.
    qint64 currentIndex() const;
    // The user form; tests replace it. True on OK.
    std::function<bool(const QString &mode, qint64 index)> showForm;

private:
    AppContext &m_ctx;
    QTableWidget *m_grid;
};

} // namespace th
