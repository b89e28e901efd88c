#pragma once
// The program's trace of what went wrong: one logging category per layer,
// written to a rotating file in the user's data folder. Engine texts are
// logged where a failure is made; bound values, passwords, hashes and
// connection secrets never are.
#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcDb)     // th.db: statements and transactions that failed
Q_DECLARE_LOGGING_CATEGORY(lcCore)   // th.core: business operations refused by the engine
Q_DECLARE_LOGGING_CATEGORY(lcReport) // th.report: report jobs, templates, printing
Q_DECLARE_LOGGING_CATEGORY(lcUi)     // th.ui: windows
Q_DECLARE_LOGGING_CATEGORY(lcCli)    // th.cli: the command line

namespace th::logging {

// Where the log files go: $TH_LOG_DIR when set, else the user's data folder
// ($XDG_DATA_HOME/TallyHouse/log, by default ~/.local/share/TallyHouse/log).
QString folder();

// Sends every message of the process to `folder()/tallyhouse.log`, keeping the
// last `keep` files of at most `maxBytes` each (tallyhouse.log.1, .2, ...).
// With `echo`, messages also go to standard error (the command line's --verbose);
// without it, debug and info messages are dropped and nothing reaches the
// terminal but what the program itself prints.
void install(bool echo = false, qint64 maxBytes = 1 << 20, int keep = 3);

// The file being written, empty before install().
QString currentFile();

// A statement's text for the log: bound values are never part of it; long texts are cut.
QString sqlForLog(const QString &sql);

} // namespace th::logging
