#pragma once
// The addresses and numbers of the maker's online services, read from section
// "Online" of the settings file so that a reseller can change them.
#include "core/common/settings.h"

#include <QUrl>

namespace th::online {

QString hotline(const Settings &s);
// The messenger's chat request: page "msgrd" with V=1, Uin, Site and Menu.
QUrl chatUrl(const Settings &s);
// The forum's page "NoteBook.asp".
QUrl forumUrl(const Settings &s);
// SaleLink of section "TallyHouse", else the maker's home page.
QUrl saleUrl(const Settings &s);

} // namespace th::online
