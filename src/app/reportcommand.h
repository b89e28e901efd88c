#pragma once
// "tallyhouse --report NAME --set FILE ... (--csv|--xlsx|--pdf OUT)": a list or
// report written without a window, and "--help".
#include <optional>

// The exit code when the command line asked for a report or for help; nullopt
// when it did not (the program then starts its windows).
std::optional<int> runReportCommand(int argc, char **argv);
