#pragma once
// TFormDB: "软件帐套管理" — the name, path, remark, tips and date of one account set.
#include "ui/shared/appcontext.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;

namespace th {

class TFormDB : public QDialog {
    Q_OBJECT
public:
    // mode "新增" (new) or "修改" (edit the row `index`).
    TFormDB(AppContext &ctx, const QString &mode, qint64 index, QWidget *parent = nullptr);

    // Fills the fields from the row, or empty ones for a new set. False when the row cannot be read.
    bool load();
    // "确定": saves and closes with OK, or shows why not and stays.
    void save();

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *pathEdit() const { return m_path; }
    QLineEdit *remarkEdit() const { return m_remark; }
    QLineEdit *tipsEdit() const { return m_tips; }
    QDateEdit *dateEdit() const { return m_date; }

private:
    // The path field shows the stored path as a real path of this system.
    void setPath(const QString &stored);

    AppContext &m_ctx;
    QString m_storedPath; // as kept in the master list, "[RunPath]\..." for the program folder
    QString m_mode;
    qint64 m_index;
    QLineEdit *m_name;
    QLineEdit *m_path;
    QLineEdit *m_remark;
    QLineEdit *m_tips;
    QDateEdit *m_date;
};

} // namespace th
