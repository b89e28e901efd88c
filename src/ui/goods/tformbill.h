#pragma once
// TFormBill: the kind chooser for a new goods bill, its two buttons named by
// the current module's side.
#include "ui/shared/appcontext.h"

#include <QDialog>

namespace th::goods {

class TFormBill : public QDialog {
    Q_OBJECT
public:
    explicit TFormBill(AppContext &ctx, QWidget *parent = nullptr);

    bool changed = false; // the bill editor wrote something (main window refreshes)

    // The kinds of the first and second button for the current partner type.
    QString firstKind() const;
    QString secondKind() const;
    // A button: the bill editor on a new bill of that kind, then this window closes.
    void start(const QString &kind);

private:
    AppContext &m_ctx;
};

} // namespace th::goods
