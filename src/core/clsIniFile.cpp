/*
 * Wraps lw::IniProfile for one bound path. SpecifyIni stores the path and NoIniFile checks it and
 * sets ErrorMsg. Each read or write passes the path, section and key straight to the profile
 * functions, so nothing is kept between calls. A failed write fills ErrorMsg and WriteError and
 * logs the reason through mdlFile.
 */
#include "core/clsIniFile.h"

#include "core/mdlFile.h"
#include "platform/os/IniProfile.h"

namespace {
const char16_t kIniNoFile[] = u"没有指定 INI 文件";
const char16_t kIniWriteFailed[] = u"写入失败";
const char16_t kIniCannotRead[] = u"不能读取";
} // namespace

void clsIniFile::SpecifyIni(const QString &FilePathName, bool bForce)
{
    m_filePath = FilePathName.trimmed();
    m_force = bForce;
}

bool clsIniFile::NoIniFile()
{
    if (m_filePath.isEmpty()) {
        ErrorMsg = QString::fromUtf16(kIniNoFile);
        return true;
    }
    ErrorMsg.clear();
    return false;
}

bool clsIniFile::WriteString(const QString &Section, const QString &Key, const QString &Value)
{
    return WriteStrings(Section, {{Key, Value}});
}

bool clsIniFile::WriteStrings(const QString &Section, const QList<QPair<QString, QString>> &KeyValues)
{
    // With bForce set, a write goes ahead even when no path is named, though ErrorMsg still holds
    // the no-file message.
    if (NoIniFile() && !m_force)
        return false;
    QString why;
    // Cleared before the attempt, so WriteError describes this call alone.
    WriteError.clear();
    if (!lw::IniProfile::writeStrings(m_filePath, Section, KeyValues, &why)) {
        ErrorMsg = QString::fromUtf16(kIniWriteFailed);
        // The file was left as it was; a write the disk refused is on record with its folder.
        if (!why.isEmpty()) {
            WriteError = why;
            // The log names the place as Section.firstKey of the batch.
            const QString first = KeyValues.isEmpty() ? QString() : KeyValues.first().first;
            mdlFile::SaveErrorLog(QStringLiteral("clsIniFile"), QStringLiteral("WriteString"), Section + QLatin1Char('.') + first,
                                  why);
        }
        return false;
    }
    return true;
}

QString clsIniFile::ReadString(const QString &Section, const QString &Key)
{
    if (NoIniFile())
        return QString();
    return lw::IniProfile::readString(m_filePath, Section, Key, QString(), 256).value;
}

QVariant clsIniFile::ReadStringEx(const QString &Section, const QString &Key, const QVariant &Default)
{
    if (NoIniFile())
        return QString();
    const lw::IniProfile::ReadResult r = lw::IniProfile::readString(m_filePath, Section, Key, QString(), 512);
    // No bytes read means the key is missing or empty, and both give Default.
    if (r.bytes == 0)
        return Default;
    QString v = r.value;
    // Embedded NUL characters become spaces before trimming.
    v.replace(QChar(0), QLatin1Char(' '));
    return v.trimmed();
}

int clsIniFile::ReadInt(const QString &Section, const QString &Key)
{
    const int first = lw::IniProfile::readInt(m_filePath, Section, Key, 0);
    if (first != 0)
        return first;
    // A stored 0 reads as 0 under either default; a read that falls back to its default returns 1
    // here, which marks the key as unreadable.
    if (lw::IniProfile::readInt(m_filePath, Section, Key, 1) == 1) {
        ErrorMsg = QString::fromUtf16(kIniCannotRead);
        return 0;
    }
    return 0;
}
