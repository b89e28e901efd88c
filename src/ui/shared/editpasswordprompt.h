#pragma once
// Asks for the data-edit password when one is set; true when the change may go on.
#include "ui/shared/appcontext.h"

namespace th {

bool askEditPassword(AppContext &ctx, const QString &caption = QStringLiteral("修改密码"),
                     const QString &prompt = QStringLiteral("请输入资料修改密码"),
                     const QString &initial = {});

} // namespace th
