#pragma once
// "tallyhouse --labels --set SET (--product NUMBER ... | --bill INDEX) --template NAME
//  [--start N] [--copies N] (--pdf OUT | --print)": price labels without a window.
#include <optional>

// The exit code when the command line asked for labels; nullopt otherwise.
std::optional<int> runLabelsCommand(int argc, char **argv);
