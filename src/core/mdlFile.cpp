/*
 * Builds error-log records and appends them to a file. ErrorLogRecord assembles one line from the
 * program title, a three-part version, the current date and time, the source, procedure and
 * context, the error number and the description. errorLogWrite appends that line, in quotes, to
 * the file named by ErrorLogPath. The three SaveErrorLog overloads differ only in how the source
 * part is formed: text as passed, an object's class name plus a dot, or a null pointer sent on to
 * the object form. SetErrorLogProgramFolder changes a file-scope override that ErrorLogPath reads
 * on every write, so a change applies from the next line on.
 */
#include "core/mdlFile.h"

#include "core/LogCategories.h"
#include "core/mdlSoftIdentity.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStringList>

namespace mdlFile {

namespace {

// Empty means the executable's folder; only SetErrorLogProgramFolder changes it.
QString gErrorLogFolderOverride;

// The program's version: what the application object carries, else the program's own numbers.
QString errorLogVersion()
{
    QString v = QCoreApplication::applicationVersion();
    if (v.isEmpty())
        v = mdlSoftParm::VersionText();
    // Exactly three parts are written: missing or non-numeric parts give 0 and extra parts are
    // dropped, so "3.1" gives 3.1.0 and "abc" gives 0.0.0.
    const QStringList parts = v.split(QLatin1Char('.'));
    QStringList out;
    for (int i = 0; i < 3; ++i) {
        // Plain decimal numbers without leading zeros: 2.09.0009 gives 2.9.9.
        bool ok = false;
        const qlonglong n = parts.value(i).toLongLong(&ok);
        out.append(QString::number(ok ? n : 0));
    }
    return out.join(QLatin1Char('.'));
}

QString errorLogTitle()
{
    // An empty title falls back to the application object's name.
    const QString t = mdlSoftParm::AppTitle();
    return t.isEmpty() ? QCoreApplication::applicationName() : t;
}

void errorLogWrite(const QString &record)
{
    // A developer sees the line on the console with QT_LOGGING_RULES="lw.core.debug=true", also when the
    // file cannot take it.
    qCDebug(lcCore).noquote() << "error log:" << record;
    // Every failure from here on is ignored: the line is lost, the caller goes on.
    const QString path = ErrorLogPath();
    // Opening with Append does not create missing folders, so this check lets the debug line name
    // the missing folder rather than a generic open failure.
    if (!QDir(QFileInfo(path).absolutePath()).exists()) {
        qCDebug(lcCore).noquote() << "error log folder missing, line not written:" << path;
        return;
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qCDebug(lcCore).noquote() << "error log not writable:" << path << f.errorString();
        return;
    }
    // Each line is the UTF-8 record between double quotes, ended by CR LF.
    const QByteArray line = "\"" + record.toUtf8() + "\"\r\n";
    f.write(line);
    f.close();
}

} // namespace

QString ErrorLogRecord(const QString &sourcePart, const QString &procedure, const QString &context,
                       const QString &description, long errNumber)
{
    const QDateTime now = QDateTime::currentDateTime();
    QString s = errorLogTitle();
    s += QStringLiteral(".Ver:") + errorLogVersion();
    s += QLatin1Char(' ') + now.toString(QStringLiteral("yyyy-MM-dd"));
    s += QLatin1Char(' ') + now.toString(QStringLiteral("HH:mm:ss"));
    // No separator is put between source and procedure; the object overloads append the dot to the
    // source themselves.
    s += QLatin1Char(' ') + sourcePart + procedure + QLatin1Char('(') + context + QLatin1Char(')');
    s += QStringLiteral(" Err(") + QString::number(errNumber) + QStringLiteral("):");
    if (!description.isEmpty())
        s += description;
    else
        s += QStringLiteral(" : ");
    return s;
}

void SaveErrorLog(const QString &source, const QString &procedure, const QString &context,
                  const QString &description, long errNumber)
{
    errorLogWrite(ErrorLogRecord(source, procedure, context, description, errNumber));
}

void SaveErrorLog(const QObject *source, const QString &procedure, const QString &context,
                  const QString &description, long errNumber)
{
    // The class name comes from the meta-object, so a derived QObject class logs under its own
    // name.
    const QString part = source ? QString::fromLatin1(source->metaObject()->className()) : QStringLiteral("Nothing");
    errorLogWrite(ErrorLogRecord(part + QLatin1Char('.'), procedure, context, description, errNumber));
}

void SaveErrorLog(std::nullptr_t, const QString &procedure, const QString &context,
                  const QString &description, long errNumber)
{
    // A literal nullptr lands here and is passed on as a null object, so it is logged as
    // "Nothing.".
    SaveErrorLog(static_cast<const QObject *>(nullptr), procedure, context, description, errNumber);
}

QString ErrorLogPath()
{
    const QString folder = gErrorLogFolderOverride.isEmpty() ? QCoreApplication::applicationDirPath()
                                                             : gErrorLogFolderOverride;
    // QDir accepts '/' on every platform, so the same relative path serves everywhere.
    return QDir(folder).filePath(QStringLiteral("Log/ErrorOper.log"));
}

void SetErrorLogProgramFolder(const QString &folder)
{
    gErrorLogFolderOverride = folder;
}

} // namespace mdlFile
