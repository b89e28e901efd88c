#pragma once
// TFormBuySell: the goods bill editor, where one purchase, return or sale bill is
// entered, changed, settled, printed or deleted.
#include "core/goods/goodsbillservice.h"
#include "ui/shared/appcontext.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QStandardItemModel;
class QToolButton;

namespace th {
class FooterGrid;
}

namespace th::goods {

class TFormProduct5;

class TFormBuySell : public QDialog {
    Q_OBJECT
public:
    explicit TFormBuySell(AppContext &ctx, QWidget *parent = nullptr);

    // Inputs set by the caller before load().
    QString mode = kModeNew;
    QString kind = kKindSale;
    qint64 billIndex = 1;
    qint64 partnerIndex = 0;
    bool partnerLocked = false;

    // Outputs read after the window closed.
    bool changed = false;         // anything was written (or the bill was unlocked)
    bool discarded = false;       // a new bill's rows were removed on cancel
    bool productsChanged = false; // a product was added through "新增货品"

    // The opening: rebuilds every input from the fields above. False when the
    // bill to open no longer exists (the message was shown); do not show it then.
    bool load();

    bool isNewMode() const { return mode == kModeNew; }
    BillHeader header() const;
    AppContext &context() { return m_ctx; }
    void markChanged() { changed = true; }
    // Reloads the line grid; the first line is copied into the line inputs.
    void reloadLines();
    int lineCount() const;
    // After a write that may have fixed the bill's number: when another bill
    // had taken it, the number box shows the bill's new number and the status
    // bar says so.
    void takeNumber(const GoodsBillService &s);
    // The status bar's note; empty when there is none.
    QString statusNote() const;
    // The line editor, kept for the whole opening so its remark carries over.
    TFormProduct5 &lineEditor();

    // The button actions, callable from tests.
    void saveBill();
    void deleteBill();
    void addLine();
    // Lines proposed by another window (the reorder list), added one by one as
    // if typed; a new bill still goes away on "取消". False after a refused line
    // (its message was shown).
    bool addLines(const QList<LineInput> &lines);
    void changeLine();
    void deleteLine();
    void clearLine();
    void batchEntry();
    void manageDeposits();
    void chooseProduct();
    void newProduct();
    void printBill();
    void unlock();

    void reject() override;

private:
    void lineEnter(int input);
    // The window is built in parts, top to bottom; buildUi puts them together.
    void buildUi();
    QLayout *buildBannerBar();  // the banner with print, labels, history and unlock
    QWidget *buildHeader();     // number, date, deposit, partner, salesman, state, remark
    QWidget *buildLineInputs(); // one line's inputs and the line buttons
    QWidget *buildLinesGrid();  // the bill's lines with their totals
    QLayout *buildFooter();     // new product, save, cancel, delete
    void connectActions();
    void bindKeys(); // Enter walks the line inputs; save and print shortcuts
    void setBanner();
    void applyNewModeButtons();
    void applyRights();
    void showUnlocked();
    LineInput lineInput() const;
    qint64 selectedLine(QString *serial = nullptr) const;
    void copyRowToInputs(int row);
    void lookUp();
    void recompute();
    void showOutcome(const Outcome &o);
    void focusInput(const QString &objectName);
    void setDeposit(double value);
    // Partner, deposit and remark inputs as the kind needs them (none for adjustments).
    void showKindInputs();

    AppContext &m_ctx;
    // The bill and its lines as this window last saw or wrote them: a write is
    // refused when another station changed the bill since.
    QByteArray m_stamp;
    bool m_guard = true; // off while inputs are filled from code
    QString m_proposed;  // the number proposed at opening (new bills)

    QLabel *m_banner;
    QLineEdit *m_serial;
    QDateEdit *m_date;
    QLineEdit *m_deposit;
    QLabel *m_depositCaption;
    QLabel *m_partnerCaption;
    QComboBox *m_reason; // reason of a write-off line, in place of the remark
    QPushButton *m_depositButton;
    QComboBox *m_partner;
    QComboBox *m_salesman;
    QComboBox *m_state;
    QLineEdit *m_remark;
    QPushButton *m_productButton;
    QLineEdit *m_line[8]; // serial, name, type, unit, quantity, price, amount, remark
    QPushButton *m_lineAdd;
    QPushButton *m_lineEdit;
    QPushButton *m_lineDelete;
    QPushButton *m_lineClear;
    QPushButton *m_batch;
    QLabel *m_decor;
    FooterGrid *m_grid;
    QStandardItemModel *m_model;
    QToolButton *m_newProduct;
    QToolButton *m_save;
    QToolButton *m_cancel;
    QToolButton *m_delete;
    QToolButton *m_print;
    QToolButton *m_labels;
    QToolButton *m_unlock;
    QToolButton *m_history;
    TFormProduct5 *m_lineEditor = nullptr;
    QStatusBar *m_status;
};

} // namespace th::goods
