#pragma once
// Command-line printing without a window, e.g.
//   tallyhouse --print-bill <set file> <bill index> --pdf <file>
//   tallyhouse --print-bill <set file> <bill index> --print   (default printer)
#include <optional>

// The exit code when the command line asks for batch work, nullopt otherwise.
std::optional<int> runBatchCommand(int argc, char **argv);
