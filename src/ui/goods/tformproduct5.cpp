/*
 * Builds and drives the bill line editor: eight inputs whose captions and object names come from
 * shared tables, plus OK and Cancel buttons. load fills the inputs for the mode: a new line gets
 * the product number and a quantity of 0 and is looked up, and a changed line is read back through
 * GoodsBillService. While open, typing in the number box runs lookUp, and typing in inputs 4 or 5
 * recomputes the amount. m_guard is cleared while the code writes texts itself, so those handlers
 * do not fire in the middle of a fill. confirm writes the line, hands the service to the bill
 * editor and closes with OK.
 */
#include "ui/goods/tformproduct5.h"

#include "core/common/numbers.h"
#include "ui/goods/lineinputs.h"
#include "ui/goods/tformbuysell.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace th::goods {

TFormProduct5::TFormProduct5(TFormBuySell &editor, QWidget *parent) : QDialog(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("FormProduct5"));
    setWindowTitle(QStringLiteral("货品记录编辑"));
    // CustomizeWindowHint with only WindowTitleHint keeps the title but drops the title-bar
    // buttons, so the dialog closes through its own buttons or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *grid = new QGridLayout;
    // The minimum widths are indexed like m_line, one per input from serial to remark.
    const int widths[8] = {90, 150, 100, 50, 70, 70, 80, 130};
    for (int i = 0; i < 8; ++i) {
        auto *cap = new QLabel(QString::fromUtf8(kLineInputCaptions[i]), this);
        cap->setAlignment(Qt::AlignCenter);
        grid->addWidget(cap, 0, i);
        m_line[i] = new QLineEdit(this);
        m_line[i]->setObjectName(QString::fromLatin1(kLineInputNames[i]));
        m_line[i]->setMinimumWidth(widths[i]);
        // Inputs 4 to 6 hold quantity, price and sum (see load), so they read right-aligned.
        if (i >= 4 && i <= 6)
            m_line[i]->setAlignment(Qt::AlignRight);
        grid->addWidget(m_line[i], 1, i);
    }
    // The sum is not typed; it is computed by showLineAmount from quantity and price.
    m_line[6]->setEnabled(false);
    fitTypicalTexts(m_line);
    // The filter makes Enter in the quantity box confirm the line, so a scanned number, a quantity
    // and Enter finish it.
    m_line[4]->installEventFilter(this);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    // Without autoDefault, Enter in another input does not press OK or Cancel; only the quantity
    // box confirms on Enter.
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *root = new QVBoxLayout(this);
    root->addLayout(grid);
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFormProduct5::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The guard is false while load or lookUp set texts, so only the user's typing triggers a
    // lookup here.
    connect(m_line[0], &QLineEdit::textChanged, this, [this] {
        if (m_guard)
            lookUp();
    });
    for (int i : {4, 5})
        connect(m_line[i], &QLineEdit::textChanged, this, [this] {
            if (m_guard)
                recompute();
        });
}

void TFormProduct5::load()
{
    // Setting the number with the guard off avoids one lookup per setText; a single explicit
    // lookUp follows once focus and quantity are set.
    if (mode == kModeNew) {
        m_guard = false;
        m_line[0]->setText(productSerial);
        m_line[4]->setText(QStringLiteral("0"));
        m_line[4]->setFocus();
        m_line[4]->selectAll();
        m_guard = true;
        lookUp();
        return;
    }
    GoodsBillService s(m_editor.context().db);
    Outcome read;
    const RowSet r = s.line(lineIndex, read);
    // On a read failure the error is shown and the inputs keep their current texts.
    if (!read) {
        m_editor.context().prompt.error(read.message);
        return;
    }
    // No stored line: the inputs stay as they are and focus is not moved.
    if (r.isEmpty())
        return;
    // With the guard off, the stored values show as read, without lookUp or recompute running on
    // each setText.
    m_guard = false;
    m_line[0]->setText(r.value(0, QStringLiteral("StoreSerial")).toString());
    m_line[1]->setText(r.value(0, QStringLiteral("StoreName")).toString());
    m_line[2]->setText(r.value(0, QStringLiteral("StoreType")).toString());
    m_line[3]->setText(r.value(0, QStringLiteral("StoreUnit")).toString());
    m_line[4]->setText(amountText(r.value(0, QStringLiteral("StoreNumber2")).toDouble()));
    m_line[5]->setText(amountText(r.value(0, QStringLiteral("StorePrice")).toDouble()));
    m_line[6]->setText(amountText(r.value(0, QStringLiteral("StoreSum")).toDouble()));
    m_line[7]->setText(r.value(0, QStringLiteral("StoreRemark")).toString());
    m_guard = true;
    m_line[4]->setFocus();
    m_line[4]->selectAll();
}

void TFormProduct5::lookUp()
{
    const QString serial = m_line[0]->text();
    // An empty number skips the lookup but still recomputes the amount.
    if (!serial.isEmpty()) {
        AppContext &ctx = m_editor.context();
        GoodsBillService s(ctx.db);
        Outcome read;
        const auto m = s.lookupProduct(serial, m_editor.partnerIndex, ctx.session.partnerType, read);
        // A read error is reported, but a match returned alongside it is still shown.
        if (!read)
            ctx.prompt.error(read.message);
        if (m) {
            // Showing the match writes several inputs; the guard stops each write from re-entering
            // lookUp or recompute, and one recompute follows below.
            m_guard = false;
            showProductMatch(m_line, *m);
            m_guard = true;
        }
    }
    recompute();
}

void TFormProduct5::recompute()
{
    showLineAmount(m_line);
}

LineInput TFormProduct5::lineInput() const
{
    return readLineInputs(m_line);
}

void TFormProduct5::confirm()
{
    AppContext &ctx = m_editor.context();
    GoodsBillService s(ctx.db);
    bool gone = false;
    // Only changeLine can set gone; for a new line it stays false.
    const Outcome o = mode == kModeNew
                          ? s.addLine(m_editor.billIndex, m_editor.header(), lineInput())
                          : s.changeLine(m_editor.billIndex, m_editor.kind, lineIndex, lineInput(), &gone);
    if (!o) {
        ctx.prompt.warn(o.message);
        // o.focus is an object name from kLineInputNames, so the input at fault is found by name,
        // focused and selected.
        if (auto *w = findChild<QLineEdit *>(o.focus)) {
            w->setFocus();
            w->selectAll();
        }
        return;
    }
    m_editor.takeNumber(s);
    // markChanged is skipped when changeLine set gone.
    if (!gone)
        m_editor.markChanged();
    accept();
}

bool TFormProduct5::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the Enter key so it is not handled again by the dialog.
    if (watched == m_line[4] && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            confirm();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace th::goods
