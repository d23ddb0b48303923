#include "core/clsDbList.h"

#include "platform/db/Quarrydb11.h"

#include <QFileInfo>

std::shared_ptr<Quarrydb11> clsDbList::DbTool()
{
    if (!m_db) {
        m_db = std::make_shared<Quarrydb11>();
        m_db->SetDbType(0);
        m_db->SetDataSource(Connect);
        m_db->SetPassword(QString());
        m_db->OpenDb();
    }
    return m_db;
}

QString clsDbList::FileName() const
{
    // The entry's name may carry a folder written either way; the base name is its last part.
    QString base = name;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Joined with the separator the folder is written with, so a Windows folder keeps its "\" and a
    // folder of this system's own gets a path it can open.
    const QChar sep = Province.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    return Province + sep + QFileInfo(base).completeBaseName() + QStringLiteral(".cfg");
}

int clsDbLists::indexOf(const QString &key) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (KeyOf(m_items.at(i)->ID).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool clsDbLists::Add(const Entry &cDbList)
{
    if (!cDbList || indexOf(KeyOf(cDbList->ID)) >= 0)
        return false;
    m_items.append(cDbList);
    return true;
}

clsDbLists::Entry clsDbLists::Item(int position) const
{
    return position >= 1 && position <= m_items.size() ? m_items.at(position - 1) : nullptr;
}

clsDbLists::Entry clsDbLists::Item(const QString &key) const
{
    const int i = indexOf(key);
    return i >= 0 ? m_items.at(i) : nullptr;
}

bool clsDbLists::Remove(int position)
{
    if (position < 1 || position > m_items.size())
        return false;
    m_items.removeAt(position - 1);
    return true;
}

bool clsDbLists::Remove(const QString &key)
{
    const int i = indexOf(key);
    if (i < 0)
        return false;
    m_items.removeAt(i);
    return true;
}
