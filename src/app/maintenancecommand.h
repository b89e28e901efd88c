#pragma once
// Backup, restore and the check of a backup from a shell, with the checks,
// messages and automatic copy of the data-maintenance page:
//   tallyhouse --backup --set SET OUT.ddb
//   tallyhouse --restore FILE --set SET
//   tallyhouse --check FILE
#include <optional>

// The exit code (0 done, 1 refused, 2 usage error) when the command line asks
// for one of these, nullopt otherwise.
std::optional<int> runMaintenanceCommand(int argc, char **argv);
