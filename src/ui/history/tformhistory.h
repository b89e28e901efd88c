#pragma once
// TFormHistory: "操作日志" — who changed what and when, filtered by period,
// user, station, action, record kind and number or name, with the chain check.
#include "core/history/historyquery.h"
#include "core/history/journal.h"
#include "ui/shared/appcontext.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace th {

class RowSetModel;

class TFormHistory : public QDialog {
    Q_OBJECT
public:
    explicit TFormHistory(AppContext &ctx, QWidget *parent = nullptr);

    // Shows the window for the signed-in user, refused (with the message) for
    // one without the right; with `kind` and `key` set, only that record's entries.
    static void open(AppContext &ctx, QWidget *parent, const QString &kind = {}, qint64 key = 0,
                     const QString &label = {});

    // Narrows the list to one record ("修改记录" of an editor).
    void setRecord(const QString &kind, qint64 key, const QString &label);
    history::Filter filter() const;
    void runQuery();
    void verifyChain();
    void exportList();
    void printList();
    void cutJournal();

    QTableView *grid() const { return m_grid; }
    RowSetModel *model() const { return m_model; }
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QComboBox *userBox() const { return m_user; }
    QComboBox *kindBox() const { return m_kind; }
    QComboBox *actionBox() const { return m_action; }
    QLineEdit *textEdit() const { return m_text; }
    QLabel *countLabel() const { return m_count; }

private:
    void fillChoices();

    AppContext &m_ctx;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QComboBox *m_user;
    QComboBox *m_station;
    QComboBox *m_action;
    QComboBox *m_kind;
    QLineEdit *m_text;
    QLabel *m_record;
    QLabel *m_count;
    QPushButton *m_cut;
    QTableView *m_grid;
    RowSetModel *m_model;
    qint64 m_key = 0;
    QString m_keyKind;
};

} // namespace th
