// mkdata: turns the text under data/ into the shipped databases.
//
//   mkdata --data <data folder> --out <Data folder> [--stamp <file>] [name ...]
//       writes the SQLite file of every database of databases.txt (or of the named ones)
//   mkdata --data <data folder> --pg <file.sql> [--schema-only] <name>
//       writes one database as a PostgreSQL script (schema, then rows)
//   mkdata --data <data folder> --list
//       prints "name file version" of every database
#include "DataText.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: mkdata --data DIR --out DIR [--stamp FILE] [NAME...]\n"
                 "       mkdata --data DIR --pg FILE [--schema-only] NAME\n"
                 "       mkdata --data DIR --list\n");
    return 2;
}

void printError(const QString &e)
{
    std::fprintf(stderr, "mkdata: %s\n", e.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString dataDir, outDir, stamp, pgFile;
    bool list = false, schemaOnly = false;
    QStringList names;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        auto next = [&](QString *v) {
            if (i + 1 >= args.size())
                return false;
            *v = args[++i];
            return true;
        };
        if (a == u"--data") { if (!next(&dataDir)) return usage(); }
        else if (a == u"--out") { if (!next(&outDir)) return usage(); }
        else if (a == u"--stamp") { if (!next(&stamp)) return usage(); }
        else if (a == u"--pg") { if (!next(&pgFile)) return usage(); }
        else if (a == u"--schema-only") schemaOnly = true;
        else if (a == u"--list") list = true;
        else if (a.startsWith(u"--")) return usage();
        else names << a;
    }
    if (dataDir.isEmpty())
        return usage();

    lwdata::DataSet data;
    QString error;
    if (!data.load(dataDir, &error)) {
        printError(error);
        return 1;
    }
    if (list) {
        for (const lwdata::DatabaseSpec &s : data.databases())
            std::printf("%s %s %d\n", qPrintable(s.name), qPrintable(s.fileName), s.version);
        return 0;
    }
    if (!pgFile.isEmpty()) {
        if (names.size() != 1)
            return usage();
        if (!data.writePostgres(names[0], pgFile, schemaOnly, &error)) {
            printError(error);
            return 1;
        }
        return 0;
    }
    if (outDir.isEmpty())
        return usage();
    if (names.isEmpty())
        for (const lwdata::DatabaseSpec &s : data.databases())
            names << s.name;
    QElapsedTimer timer;
    timer.start();
    for (const QString &n : names) {
        if (!data.buildSqlite(n, outDir, &error)) {
            printError(error);
            return 1;
        }
    }
    std::printf("mkdata: %lld databases in %s (%lld ms)\n", static_cast<long long>(names.size()),
                qPrintable(QDir::toNativeSeparators(outDir)), static_cast<long long>(timer.elapsed()));
    if (!stamp.isEmpty()) {
        QFile f(stamp);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(names.join(u' ').toUtf8() + '\n');
    }
    return 0;
}
