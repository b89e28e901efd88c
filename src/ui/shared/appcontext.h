#pragma once
// What every window is handed: the connection, the process state, the settings
// file and the prompt interface.
#include "core/common/settings.h"
#include "core/db/database.h"
#include "core/session/session.h"
#include "ui/shared/prompt.h"

namespace th {

struct AppContext {
    Database &db;
    Session &session;
    Prompt &prompt;
    Settings settings() const { return Settings(session.settingsFile); }
};

} // namespace th
