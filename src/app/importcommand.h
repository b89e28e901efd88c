#pragma once
// "tallyhouse --import KIND FILE --set SET ...": a spreadsheet of products,
// partners, accounts or special prices written into an account set without a
// window. Exit 0 when written, 1 when refused or failed (nothing written), 2 on
// a usage error.
#include <QString>
#include <optional>

// The exit code when the command line asked for an import; nullopt otherwise.
std::optional<int> runImportCommand(int argc, char **argv);

// The lines "--help" shows for the import.
QString importHelpText();
