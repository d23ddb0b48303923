#pragma once
// clsIniFile: reads and writes keys of one INI file (UTF-8) through the platform's profile functions.
// Each instance is bound to one file by SpecifyIni; nothing is cached, so a value written through
// one instance is seen at once by every other instance on the same file.
//
// Threading: UI thread only.
// Errors: never thrown; failures are return values (false, empty text, the default, 0) plus the
// message in ErrorMsg ("没有指定 INI 文件", "写入失败", "不能读取").
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class clsIniFile {
public:
    // Message of the last failed check or write; empty after a successful check that a file is named.
    QString ErrorMsg;
    // Why the last write of the file failed ("磁盘空间不足【folder】..." on a full disk; empty after a
    // write that succeeded or was refused before the file); also written to the error log. The old
    // file stays whole when a write fails.
    QString WriteError;

    // Binds the instance to a file (blanks around the path removed). The file need not exist.
    void SpecifyIni(const QString &FilePathName, bool bForce);

    // Writes the key (the file, section and key are created as needed). True when written.
    bool WriteString(const QString &Section, const QString &Key, const QString &Value);
    // Several keys of one section in one rewrite of the file: all are written or none.
    bool WriteStrings(const QString &Section, const QList<QPair<QString, QString>> &KeyValues);
    // The value as stored, at most 255 bytes of its text; empty when missing or no file is named.
    QString ReadString(const QString &Section, const QString &Key);
    // The value trimmed, at most 511 bytes; Default when the key is missing or empty; an empty text
    // (not Default) when no file is named.
    QVariant ReadStringEx(const QString &Section, const QString &Key, const QVariant &Default);
    // The value as an integer; 0 with ErrorMsg "不能读取" when the key is missing.
    int ReadInt(const QString &Section, const QString &Key);

    // The bound file ("" before SpecifyIni).
    QString FilePath() const { return m_filePath; }

private:
    bool NoIniFile();

    QString m_filePath;
    bool m_force = false;
};
