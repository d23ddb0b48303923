#pragma once
// clsDbList: one entry of a list of databases (a data file with its descriptive fields), which opens its
// data-access object on first use; clsDbLists: the entries keyed by "<ID>K" (letter case ignored), in the
// order they were added, positions counted from 1. The lists hold shared entries: an entry taken from a
// Clone is the same object as in the list that was cloned.
//
// Threading: UI thread (the data-access object is). Errors: a duplicate ID on Add, and a position or key
// that holds no entry on Item and Remove, are reported by the result (false, nullptr) and never throw.
#include <QList>
#include <QString>

#include <memory>

class Quarrydb11;

class clsDbList {
public:
    long ID = 0;
    QString name; // in the form of a file name
    QString Year;
    long RgnID = 0;
    QString Province; // the folder of the entry's settings file
    QString Connect;  // the path of the entry's data file
    QString PriceUse;
    long ProfID = 0;
    QString ProfCode;
    QString ProfName;
    QString DftRateDe;
    QString DftRateQd;
    long QdkID = 0;

    // The entry's data-access object on its data file, made and opened on first use; whether it opened is
    // for the caller to ask (IsOpen).
    std::shared_ptr<Quarrydb11> DbTool();
    void SetDbTool(std::shared_ptr<Quarrydb11> vNewValue) { m_db = std::move(vNewValue); }
    // The entry's settings file: Province, a separator ("\" when Province is written with it, else "/"),
    // the base name of `name` without its folder and extension, ".cfg".
    QString FileName() const;

private:
    std::shared_ptr<Quarrydb11> m_db;
};

class clsDbLists {
public:
    using Entry = std::shared_ptr<clsDbList>;

    // Adds the entry under "<ID>K"; false (nothing added) when that key is taken.
    bool Add(const Entry &cDbList);
    void Clear() { m_items.clear(); }
    // By position (1 to Count) or by key ("<ID>K"); nullptr when there is no such entry.
    Entry Item(int position) const;
    Entry Item(const QString &key) const;
    long Count() const { return m_items.size(); }
    bool Remove(int position);
    bool Remove(const QString &key);
    clsDbLists Clone() const { return *this; }

    QList<Entry>::const_iterator begin() const { return m_items.cbegin(); }
    QList<Entry>::const_iterator end() const { return m_items.cend(); }

    static QString KeyOf(long id) { return QString::number(id) + QLatin1Char('K'); }

private:
    int indexOf(const QString &key) const;
    QList<Entry> m_items;
};
