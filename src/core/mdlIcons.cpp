/*
 * Looks up the program's compiled-in SVG icons by key, ignoring case. The first look-up registers
 * the resource and builds, once, a table from each lower-cased file stem to its resource path.
 * IconForKey keeps every icon it has built, found or not, in its own cache, so a key's file is
 * opened at most once. HasIcon asks the same table without building an icon, and ToolBarImageKeys
 * hands out a fixed key list built on its first call.
 */
#include "core/mdlIcons.h"

#include <QDir>
#include <QFile>
#include <QHash>

// The resource lives in a static library: it is registered on first use (outside any namespace).
static void lwInitIconResource()
{
    Q_INIT_RESOURCE(icons);
}

namespace lwcore {

namespace {

// Resource names by lower-cased key, read once from the compiled-in folder.
const QHash<QString, QString> &iconFiles()
{
    // A function-local static set by a lambda runs the scan exactly once, on the first call, so
    // the resource is registered before the folder is listed.
    static const QHash<QString, QString> files = [] {
        lwInitIconResource();
        QHash<QString, QString> h;
        const QDir dir(QStringLiteral(":/icons"));
        for (const QString &name : dir.entryList({QStringLiteral("*.svg")}, QDir::Files)) {
            // Drops the four characters of the ".svg" suffix: "AddNew.svg" gives the stem
            // "AddNew", stored under "addnew". Two files whose stems differ only in case share one
            // key, and the one listed later replaces the earlier.
            const QString key = name.left(name.size() - 4);
            h.insert(key.toLower(), QStringLiteral(":/icons/") + name);
        }
        return h;
    }();
    return files;
}

} // namespace

QIcon IconForKey(const QString &key)
{
    // An empty key is answered before the cache is touched, so it never takes a cache slot.
    if (key.isEmpty())
        return QIcon();
    // Keyed by the lower-cased key, like the file table, so "Save" and "SAVE" share one entry.
    static QHash<QString, QIcon> cache;
    const QString lower = key.toLower();
    const auto it = cache.constFind(lower);
    if (it != cache.constEnd())
        return *it;
    const QString file = iconFiles().value(lower);
    QIcon icon = file.isEmpty() ? QIcon() : QIcon(file);
    // A miss is cached too, as a null icon, so an unknown key is looked up in the file table only
    // once.
    cache.insert(lower, icon);
    return icon;
}

bool HasIcon(const QString &key)
{
    // Checks only the file table; it neither builds nor caches an icon.
    return !key.isEmpty() && iconFiles().contains(key.toLower());
}

const QStringList &ToolBarImageKeys()
{
    // Built on the first call and kept for the program's life; the keys keep their case as
    // written, and IconForKey ignores that case when they are looked up.
    static const QStringList keys = {
        QStringLiteral("Delete"),      QStringLiteral("AddNew"),      QStringLiteral("Card"),
        QStringLiteral("orderedit"),   QStringLiteral("orderdel"),    QStringLiteral("Del"),
        QStringLiteral("Save"),        QStringLiteral("ChartWizard"), QStringLiteral("Refresh"),
        QStringLiteral("PrintPaperSet"), QStringLiteral("Apply"),     QStringLiteral("SaveAs"),
        QStringLiteral("Excel"),       QStringLiteral("Edit"),        QStringLiteral("ReName"),
        QStringLiteral("First"),       QStringLiteral("Pre"),         QStringLiteral("Next"),
        QStringLiteral("Last"),        QStringLiteral("Exit"),        QStringLiteral("Close"),
        QStringLiteral("FindNext"),    QStringLiteral("Find"),        QStringLiteral("AdvSql"),
        QStringLiteral("FindPre"),     QStringLiteral("Redo"),        QStringLiteral("Audit"),
        QStringLiteral("Preview"),     QStringLiteral("PrintPreview"), QStringLiteral("UnAudit"),
        QStringLiteral("Set"),         QStringLiteral("SaveAdd"),     QStringLiteral("Undo"),
        QStringLiteral("Top"),         QStringLiteral("Bottom"),      QStringLiteral("Up"),
        QStringLiteral("Down"),        QStringLiteral("Insert"),      QStringLiteral("Add"),
        QStringLiteral("AddSame"),     QStringLiteral("AddLike"),     QStringLiteral("AddUser"),
        QStringLiteral("DelUser"),     QStringLiteral("DelNull"),     QStringLiteral("CheckUser"),
        QStringLiteral("Import"),      QStringLiteral("GroupAdd"),    QStringLiteral("GroupAddChild"),
        QStringLiteral("GroupEdit"),   QStringLiteral("GroupDel"),    QStringLiteral("Export"),
        QStringLiteral("Restore"),     QStringLiteral("Backup"),      QStringLiteral("Cancel"),
        QStringLiteral("Open"),        QStringLiteral("OK"),          QStringLiteral("Design"),
        QStringLiteral("SearchOrder"), QStringLiteral("ReCode"),      QStringLiteral("bkjz"),
        QStringLiteral("bkkd"),        QStringLiteral("Employee"),    QStringLiteral("HT"),
        QStringLiteral("Member"),      QStringLiteral("Customer"),    QStringLiteral("Equip"),
        QStringLiteral("SB"),          QStringLiteral("JXC"),         QStringLiteral("ReCalc"),
        QStringLiteral("RSGZ"),        QStringLiteral("GZ"),          QStringLiteral("SALE"),
        QStringLiteral("CG"),          QStringLiteral("Check"),       QStringLiteral("Build"),
        QStringLiteral("Select"),      QStringLiteral("FindOrder"),   QStringLiteral("Oper"),
        QStringLiteral("JZ"),          QStringLiteral("Help"),        QStringLiteral("Hotel"),
        QStringLiteral("Exec"),        QStringLiteral("FindProjIO"),  QStringLiteral("Print"),
        QStringLiteral("BatchSubmit"), QStringLiteral("AdvSqlFind"),  QStringLiteral("Sel"),
        QStringLiteral("FindText"),
    };
    return keys;
}

} // namespace lwcore
