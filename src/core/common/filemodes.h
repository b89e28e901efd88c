#pragma once
// File permissions of what the program writes for the user.
#include <QString>

namespace th {

// Gives a file the permissions the user's new files usually get (0666 less the
// process's file-creation mask, and read-write for the owner at least): files
// written through a temporary file would otherwise stay private (0600).
void giveUsualPermissions(const QString &path);

} // namespace th
