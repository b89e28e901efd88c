#pragma once
// The check of the change journal from a shell:
//   tallyhouse --verify-history --set SET
// Exit 0 when the chain holds, 1 with the first bad entry named, 2 on a usage error.
#include <optional>

std::optional<int> runHistoryCommand(int argc, char **argv);

// Tells the journal which command writes from here on (main() calls it before
// dispatching any command).
void nameCommandForJournal(int argc, char **argv);
