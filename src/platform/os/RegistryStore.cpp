/*
 * Keeps a tree of keys and named values, like the registry, in one JSON file under the two roots
 * HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE. Each public call normalises its path with regNormalise
 * and reads the whole store through regLoad, which serves a process-wide cache while the file
 * looks unchanged. A change edits that list in memory and writes it all back with regSave, which
 * drops the cache and replaces the file whole. Key paths and value names compare without letter
 * case. The roots always exist and are never created as records.
 */
#include "platform/os/RegistryStore.h"

#include "platform/os/FileSave.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace lw {

namespace {

// Set by setFilePath. While it is empty, filePath uses the per-user default.
QString gRegistryStorePath;

struct RegKeyRec {
    QString path; // normalised: root\a\b
    // Value names in file order; lookups take the first case-insensitive match.
    QList<QPair<QString, RegistryStore::Value>> values;
};

// Splits and normalises a key path; empty when the root is not one of ours.
QString regNormalise(const QString &path)
{
    QStringList parts;
    for (const QString &p : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            parts.append(t);
    }
    if (parts.isEmpty())
        return QString();
    const QString root = parts.first().toUpper();
    if (root == QLatin1String("HKCU"))
        parts[0] = QStringLiteral("HKEY_CURRENT_USER");
    else if (root == QLatin1String("HKLM"))
        parts[0] = QStringLiteral("HKEY_LOCAL_MACHINE");
    else if (root == QLatin1String("HKEY_CURRENT_USER") || root == QLatin1String("HKEY_LOCAL_MACHINE"))
        parts[0] = root;
    else
        return QString();
    return parts.join(QLatin1Char('\\'));
}

bool regSame(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The parsed file, kept while the file on disk stays the one it was read from (same path, size and
// modification time): a window that reads its placement and settings reads the file once, not once per
// value. A change of our own drops it (regSave); a change by another program shows in size or time.
struct RegCache {
    bool valid = false;
    QString path;
    qint64 size = -1;
    QDateTime modified;
    QList<RegKeyRec> keys;
};

RegCache &regCache()
{
    static RegCache cache;
    return cache;
}

QList<RegKeyRec> regParse(const QByteArray &bytes)
{
    QList<RegKeyRec> keys;
    // A text that is not a JSON object, or one without a keys array, yields an empty list. Entries
    // whose path has no known root are skipped, and a value of any type but dword is read as text.
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    for (const QJsonValue &kv : root.value(QStringLiteral("keys")).toArray()) {
        const QJsonObject ko = kv.toObject();
        RegKeyRec k;
        k.path = regNormalise(ko.value(QStringLiteral("path")).toString());
        if (k.path.isEmpty())
            continue;
        for (const QJsonValue &vv : ko.value(QStringLiteral("values")).toArray()) {
            const QJsonObject vo = vv.toObject();
            RegistryStore::Value v;
            if (vo.value(QStringLiteral("type")).toString() == QLatin1String("dword")) {
                v.type = RegistryStore::Type::DWord;
                // The number is cut to a signed 32-bit value, the same width that regSave writes
                // back.
                v.number = static_cast<qint32>(vo.value(QStringLiteral("data")).toInteger());
            } else {
                v.type = RegistryStore::Type::Text;
                v.text = vo.value(QStringLiteral("data")).toString();
            }
            k.values.append({vo.value(QStringLiteral("name")).toString(), v});
        }
        keys.append(k);
    }
    return keys;
}

QList<RegKeyRec> regLoad()
{
    const QString path = RegistryStore::filePath();
    const QFileInfo info(path);
    RegCache &cache = regCache();
    // A missing file reads as an empty store and invalidates the cache, so a file that appears
    // later is parsed afresh.
    if (!info.exists()) {
        cache.valid = false;
        return {};
    }
    const QDateTime modified = info.lastModified();
    // The cache is used only when path, size and modification time all match, so a path changed by
    // setFilePath never returns another file's keys.
    if (cache.valid && cache.path == path && cache.size == info.size() && cache.modified == modified)
        return cache.keys;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        cache.valid = false;
        return {};
    }
    const QByteArray bytes = f.readAll();
    cache.keys = regParse(bytes);
    cache.path = path;
    cache.size = bytes.size();
    cache.modified = modified;
    cache.valid = true;
    return cache.keys;
}

bool regSave(const QList<RegKeyRec> &keys)
{
    QJsonArray arr;
    for (const RegKeyRec &k : keys) {
        QJsonArray values;
        for (const auto &nv : k.values) {
            QJsonObject vo;
            vo.insert(QStringLiteral("name"), nv.first);
            if (nv.second.type == RegistryStore::Type::DWord) {
                vo.insert(QStringLiteral("type"), QStringLiteral("dword"));
                vo.insert(QStringLiteral("data"), qint64(nv.second.number));
            } else {
                vo.insert(QStringLiteral("type"), QStringLiteral("sz"));
                vo.insert(QStringLiteral("data"), nv.second.text);
            }
            values.append(vo);
        }
        QJsonObject ko;
        ko.insert(QStringLiteral("path"), k.path);
        ko.insert(QStringLiteral("values"), values);
        arr.append(ko);
    }
    QJsonObject root;
    root.insert(QStringLiteral("keys"), arr);
    const QString path = RegistryStore::filePath();
    // The folder is made first because saveFileWhole needs it to exist.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A store that cannot be written whole keeps its old content (a full disk must not empty it).
    regCache().valid = false;
    return saveFileWhole(path, QJsonDocument(root).toJson(QJsonDocument::Indented)).ok;
}

int regFind(const QList<RegKeyRec> &keys, const QString &norm)
{
    for (int i = 0; i < keys.size(); ++i) {
        if (regSame(keys.at(i).path, norm))
            return i;
    }
    return -1;
}

bool regIsRoot(const QString &norm)
{
    // A normalised path without a separator is one of the two roots, which exist without a record.
    return !norm.contains(QLatin1Char('\\'));
}

// Makes the key and its parents; returns its index.
int regEnsure(QList<RegKeyRec> &keys, const QString &norm)
{
    // Builds each prefix from two segments up. For HKEY_CURRENT_USER\A\B it finds or appends
    // HKEY_CURRENT_USER\A, then HKEY_CURRENT_USER\A\B, and returns the index of the last. The root
    // alone is never appended.
    const QStringList parts = norm.split(QLatin1Char('\\'));
    int idx = -1;
    for (int n = 2; n <= parts.size(); ++n) {
        const QString p = parts.mid(0, n).join(QLatin1Char('\\'));
        idx = regFind(keys, p);
        if (idx < 0) {
            keys.append(RegKeyRec{p, {}});
            idx = int(keys.size()) - 1;
        }
    }
    return idx;
}

bool regIsChildOf(const QString &child, const QString &parent)
{
    // The separator must sit right after the parent's length, so HKEY_CURRENT_USER\AB is no child
    // of HKEY_CURRENT_USER\A, and a path is never its own child.
    return child.size() > parent.size() + 1 && child.at(parent.size()) == QLatin1Char('\\')
        && regSame(child.left(parent.size()), parent);
}

} // namespace

void RegistryStore::setFilePath(const QString &path)
{
    gRegistryStorePath = path;
}

QString RegistryStore::filePath()
{
    // An empty override falls back to the default, so calling setFilePath with an empty text
    // restores it.
    if (!gRegistryStorePath.isEmpty())
        return gRegistryStorePath;
    // One file per user, like the registry's current-user branch: the program's own keys are inside
    // it, so it does not move when the application's title changes.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Korvane/registry.json"));
}

bool RegistryStore::keyExists(const QString &path)
{
    const QString norm = regNormalise(path);
    if (norm.isEmpty())
        return false;
    if (regIsRoot(norm))
        return true;
    return regFind(regLoad(), norm) >= 0;
}

bool RegistryStore::createKey(const QString &path)
{
    const QString norm = regNormalise(path);
    if (norm.isEmpty())
        return false;
    if (regIsRoot(norm))
        return true;
    QList<RegKeyRec> keys = regLoad();
    // A key that already exists returns true without rewriting the file.
    if (regFind(keys, norm) >= 0)
        return true;
    regEnsure(keys, norm);
    return regSave(keys);
}

bool RegistryStore::deleteKey(const QString &path)
{
    const QString norm = regNormalise(path);
    if (norm.isEmpty() || regIsRoot(norm))
        return false;
    QList<RegKeyRec> keys = regLoad();
    const int idx = regFind(keys, norm);
    if (idx < 0)
        return false;
    // A key that still has sub-keys is refused and the file left untouched. Values held by the key
    // itself do not block its deletion.
    for (const RegKeyRec &k : keys) {
        if (regIsChildOf(k.path, norm))
            return false;
    }
    keys.removeAt(idx);
    return regSave(keys);
}

QStringList RegistryStore::subKeys(const QString &path)
{
    QStringList out;
    const QString norm = regNormalise(path);
    if (norm.isEmpty())
        return out;
    for (const RegKeyRec &k : regLoad()) {
        // Only direct children are listed, in file order and with the spelling the store holds. A
        // root path lists the first-level keys under it.
        if (regIsChildOf(k.path, norm)) {
            const QString rest = k.path.mid(norm.size() + 1);
            if (!rest.contains(QLatin1Char('\\')))
                out.append(rest);
        }
    }
    return out;
}

std::optional<RegistryStore::Value> RegistryStore::value(const QString &path, const QString &name)
{
    const QString norm = regNormalise(path);
    if (norm.isEmpty())
        return std::nullopt;
    const QList<RegKeyRec> keys = regLoad();
    const int idx = regFind(keys, norm);
    if (idx < 0)
        return std::nullopt;
    // A missing key and a missing name both give nullopt.
    for (const auto &nv : keys.at(idx).values) {
        if (regSame(nv.first, name))
            return nv.second;
    }
    return std::nullopt;
}

bool RegistryStore::setValue(const QString &path, const QString &name, const Value &value)
{
    const QString norm = regNormalise(path);
    // A root cannot hold values. Any missing key along the path is created by regEnsure and
    // written in the same save as the value.
    if (norm.isEmpty() || regIsRoot(norm))
        return false;
    QList<RegKeyRec> keys = regLoad();
    const int idx = regEnsure(keys, norm);
    auto &values = keys[idx].values;
    bool replaced = false;
    for (auto &nv : values) {
        if (regSame(nv.first, name)) {
            // A replaced value keeps the name as the store spells it; only its type and data
            // change.
            nv.second = value;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        values.append({name, value});
    return regSave(keys);
}

bool RegistryStore::deleteValue(const QString &path, const QString &name)
{
    const QString norm = regNormalise(path);
    if (norm.isEmpty())
        return false;
    QList<RegKeyRec> keys = regLoad();
    const int idx = regFind(keys, norm);
    if (idx < 0)
        return false;
    auto &values = keys[idx].values;
    for (int i = 0; i < values.size(); ++i) {
        if (regSame(values.at(i).first, name)) {
            values.removeAt(i);
            // The file is written only when a value was removed; an absent key or name returns
            // false without a write.
            return regSave(keys);
        }
    }
    return false;
}

} // namespace lw
