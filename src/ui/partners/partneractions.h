#pragma once
// Entry points of the partner windows for the card pages and other windows.
#include "core/goodsreports/billcriteria.h"
#include "core/partners/partnerservice.h"
#include "ui/shared/appcontext.h"

#include <functional>

class QWidget;

namespace th::partners {

// "新增客户" / "新增供应商": the partner editor on a new record of the current
// partner type; true when one was saved.
bool newPartner(AppContext &ctx, QWidget *parent);

// A partner card's click: the partner window. `changed` tells the caller to
// refresh its pages; `search` is set when the window closed for a bill search.
struct PartnerWindowResult {
    bool changed = false;
    BillSearchRequest search;
};
PartnerWindowResult openPartner(AppContext &ctx, qint64 customerIndex, QWidget *parent);

// The goods-bill report search of a partner window's "当月单据" / "所有单据".
goodsreports::BillCriteria goodsBillCriteria(const BillSearchRequest &request);

// "客户搜索" / "供应商搜索": the partner search; true on OK (the customer filter changed).
bool searchPartners(AppContext &ctx, QWidget *parent);

// Makes the partner's document folder when missing and shows it in the file
// manager; failures are shown.
void openDocumentFolder(AppContext &ctx, const QString &partnerName);
// Replaces the file manager (tests); it gets the folder and says whether it opened.
void setFolderOpener(std::function<bool(const QString &folder)> opener);

} // namespace th::partners
