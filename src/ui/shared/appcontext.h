#pragma once
// What every window is handed: the connection, the process state, the settings
// file, the prompt interface, the windows' own state for the run and a way to
// show a page of the main window.
#include "core/common/settings.h"
#include "core/db/database.h"
#include "core/session/session.h"
#include "ui/shared/prompt.h"
#include "ui/shared/uistate.h"

#include <functional>

namespace th {

struct AppContext {
    Database &db;
    Session &session;
    Prompt &prompt;
    // Set by the main window: brings one of its pages (MainPage) to the
    // front. Empty where there is no main window (tests of single windows).
    std::function<void(int page)> showMainPage{};
    // Set by the main window: lists the goods bills that match (the search becomes
    // UiState::goodsBillCriteria) on the "货品单据报表" page and brings it to the front.
    std::function<void(const goodsreports::BillCriteria &criteria)> showGoodsReport{};
    Settings settings() const { return Settings(session.settingsFile); }

    // Set by the main window: shows its "财务单据" page once a new money bill is
    // saved, from whichever window it was entered. Empty without a main window.
    std::function<void()> moneyBillAdded;
    // Set by the main window: a passing note in its status bar, for a window
    // that closes right after what it reports. Empty without a main window.
    std::function<void(const QString &text)> showStatusNote;

    // Searches, card page positions and window flags kept for the run.
    UiState ui{};
};

} // namespace th
