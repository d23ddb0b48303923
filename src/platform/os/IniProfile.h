#pragma once
// INI profile functions with the behaviour of the Windows private-profile calls that the system's
// callers rely on, on UTF-8 files:
//  - "[section]" headers and "key=value" lines; section and key names compare without letter case
//    and may hold any character but ']' (sections) or '=' (keys), backslashes included;
//  - no escaping: a value is the text after the first '=' up to the end of the line, blanks
//    trimmed at both ends, one pair of enclosing double or single quotes removed on reading;
//  - lines beginning with ';' are comments; the first matching section and key win;
//  - a value is capped to the caller's buffer: at most bufferBytes - 1 bytes counted as the Chinese
//    ANSI code page stores text (1 per ASCII character, 2 per other character), never cutting a
//    character in two, so the caps hold as many characters as they always did;
//  - a missing file or section reads as a missing key; writing creates the file, the section and the
//    key as needed, replaces an existing value in place and keeps every other line and its order.
// Threading: any thread, but nothing is locked: the UI thread is the only caller in the system.
// Errors: nothing throws; reads give the default, writes return false (the file is left unchanged
// when it cannot be rewritten, as the new text is written to a temporary file and renamed).
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace lw {

class IniProfile {
public:
    // Result of a string read: the value (or the default) and the count of bytes delivered (counted
    // as above), as the platform's reader reports it (0 for a missing key, a missing file or an empty value
    // with an empty default).
    struct ReadResult {
        QString value;
        int bytes = 0;
        bool found = false; // the key exists in the file (its value may be empty)
    };

    // GetPrivateProfileString: the key's value capped to bufferBytes - 1 bytes, else the default
    // (capped the same way). bufferBytes below 1 gives an empty result.
    static ReadResult readString(const QString &file, const QString &section, const QString &key,
                                 const QString &defaultValue, int bufferBytes);

    // GetPrivateProfileInt: the leading decimal number of the value, sign included ("12abc" gives
    // 12, "-3" gives -3, "abc" gives 0); the default when the key is missing or its value is empty.
    static int readInt(const QString &file, const QString &section, const QString &key, int defaultValue);

    // WritePrivateProfileString: sets the key to the value (as it stands, on one line: line breaks
    // in the value are replaced by blanks). False when the file cannot be written or a name is
    // empty or holds a character the syntax cannot carry; a file that cannot be written keeps its
    // old content whole and `error` (when given) receives the reason ("磁盘空间不足【folder】..." on a
    // full disk).
    static bool writeString(const QString &file, const QString &section, const QString &key,
                            const QString &value, QString *error = nullptr);
    // Several keys of one section in one rewrite of the file: all of them or none (a name the syntax
    // cannot carry refuses the whole list before anything is written).
    static bool writeStrings(const QString &file, const QString &section, const QList<QPair<QString, QString>> &keyValues,
                             QString *error = nullptr);
};

} // namespace lw
