#pragma once
// Command-line printing without a window, e.g.
//   tallyhouse --print-bill <set file> <bill index> --pdf <file>
//   tallyhouse --print-bill <set file> <bill index> --print   (default printer)
#include <memory>
#include <optional>

class QGuiApplication;

// The exit code when the command line asks for batch work, nullopt otherwise.
std::optional<int> runBatchCommand(int argc, char **argv);

// Pages are drawn with fonts, which needs a GUI application; without a display
// the offscreen platform serves. Null when an application already runs.
std::unique_ptr<QGuiApplication> startHeadlessApplication();
