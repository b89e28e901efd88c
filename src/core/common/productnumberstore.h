#pragma once
// Remembers the number of the last product created on this machine, so that the
// product editor can propose the next one. A per-machine store comes first; a
// per-user file (UnderWork.ini, section "Setting") answers only when the
// per-machine store cannot be used.
#include <QString>

namespace th {

class ProductNumberStore {
public:
    // Key of the value in both stores.
    static inline const QString kKey = QStringLiteral("货品编号");
    // Section of the per-machine store and of the per-user file.
    static inline const QString kMachineSection = QStringLiteral("Software\\塔利进销存");
    static inline const QString kUserSection = QStringLiteral("Setting");
    // File names inside the two locations.
    static inline const QString kMachineFileName = QStringLiteral("machine.ini");
    static inline const QString kUserFileName = QStringLiteral("UnderWork.ini");

    // Environment variables that move the two locations (used by tests and by
    // installations that keep machine data elsewhere).
    static inline const char *kMachineDirEnv = "TALLYHOUSE_MACHINE_DIR";
    static inline const char *kUserDirEnv = "TALLYHOUSE_USER_DIR";

    // The default locations: $TALLYHOUSE_MACHINE_DIR or /var/lib/tallyhouse for
    // the machine store, $TALLYHOUSE_USER_DIR or the per-user configuration
    // folder for UnderWork.ini.
    ProductNumberStore();
    // Explicit folders for the machine store and for UnderWork.ini.
    ProductNumberStore(const QString &machineDir, const QString &userDir);

    QString machineFile() const;
    QString userFile() const;

    // The stored number. Only when the machine store cannot be opened (its folder
    // cannot be created, or it cannot be read and written) is the per-user file
    // read instead. A value that is simply absent from a usable machine store
    // reads as "" without looking at the file. Never fails: "" when nothing helps.
    QString read() const;
    // Stores the number in the machine store, or in the per-user file when the
    // machine store cannot be written. Returns false when neither took it
    // (callers carry on regardless).
    bool write(const QString &number) const;

private:
    // True when the machine store's folder exists (or was made) and the store can
    // be read and written there.
    bool machineUsable() const;

    QString m_machineDir;
    QString m_userDir;
};

} // namespace th
