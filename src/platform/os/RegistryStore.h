#pragma once
// The stand-in for the per-user registry: a tree of keys ("SOFTWARE\KVSoft\Ledgerwyn\Postion\frmX")
// holding named values that are either text (REG_SZ) or a 32-bit number (REG_DWORD). It keeps the
// remembered combo-box lists and the few values callers force into "the registry".
//
// Storage: one JSON file per user, by default "Korvane/registry.json" in the user's configuration
// folder (QStandardPaths::GenericConfigLocation); tests point it at a temporary file with setFilePath.
// Key paths and value names compare without letter case; '\' separates key levels.
// Threading: UI thread only. Every change rewrites the file (through a temporary file and a rename);
// reads keep the parsed file while its size and modification time stay as read, so a value written
// here or by another program is read back at once, and a run of reads parses the file once.
// Errors: nothing throws; reads give "missing", changes return false when the file cannot be written.
#include <QString>
#include <QStringList>

#include <optional>

namespace lw {

class RegistryStore {
public:
    enum class Type { Text, DWord };
    struct Value {
        Type type = Type::Text;
        QString text;      // Type::Text
        qint32 number = 0; // Type::DWord
    };

    // The file of the store (default: <user config folder>/Korvane/registry.json). An empty text
    // restores the default.
    static void setFilePath(const QString &path);
    static QString filePath();

    // Root names: "HKEY_CURRENT_USER" (the only root the system uses) and "HKEY_LOCAL_MACHINE";
    // keys of other roots do not exist and cannot be made. A path is root + "\" + sub-key.
    static bool keyExists(const QString &path);
    // Creates the key and every missing key above it (true when it exists afterwards).
    static bool createKey(const QString &path);
    // Deletes a key that has no sub-keys (with its values); false for a missing key or one with sub-keys.
    static bool deleteKey(const QString &path);
    // The names of the direct sub-keys, in the order they were made.
    static QStringList subKeys(const QString &path);

    static std::optional<Value> value(const QString &path, const QString &name);
    // Sets a value, creating the key path as needed.
    static bool setValue(const QString &path, const QString &name, const Value &value);
    static bool deleteValue(const QString &path, const QString &name);
};

} // namespace lw
