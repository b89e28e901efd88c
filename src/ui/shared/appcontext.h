#pragma once
// What every window is handed: the connection, the process state, the settings
// file and the prompt interface.
#include "core/common/settings.h"
#include "core/db/database.h"
#include "core/session/session.h"
#include "ui/shared/prompt.h"

#include <functional>

namespace th {

struct AppContext {
    Database &db;
    Session &session;
    Prompt &prompt;
    Settings settings() const { return Settings(session.settingsFile); }

    // Set by the main window: shows its "财务单据" page once a new money bill is
    // saved, from whichever window it was entered. Empty without a main window.
    std::function<void()> moneyBillAdded;
};

} // namespace th
