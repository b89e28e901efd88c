#pragma once
// The delete and print buttons of the record editors (goods bill, money bill,
// account), one way for all of them.
#include "report/billprint.h"
#include "ui/shared/appcontext.h"

#include <functional>

class QWidget;

namespace th {

struct DeleteFlow {
    // The user lacks the delete right: the data-edit password is asked first.
    bool needsPassword = false;
    // Whether the record is still there; a failed read sets `outcome`.
    std::function<bool(Outcome &outcome)> exists;
    QString gone; // the warning when it is not
    QString question;
    QString title;
    std::function<Outcome()> remove;
};

// The password when needed, the record still there (else the warning), the
// confirmation, the delete; each refusal or failure shown. True when the
// record was deleted.
bool runDelete(AppContext &ctx, const DeleteFlow &flow);

// A stored bill's print in the preview; a failure shown.
using BillPrint = Outcome (*)(Database &db, const QString &programFolder, qint64 key, report::Output output,
                              const QString &pdfPath, QWidget *parent);
void previewPrint(AppContext &ctx, BillPrint print, qint64 key, QWidget *parent);

} // namespace th
