#include "platform/os/IniProfile.h"

#include "platform/os/FileSave.h"

#include <QFile>

namespace lw {

namespace {

struct IniText {
    QList<QString> lines; // without line ends
    QString newline = QStringLiteral("\n");
    bool bom = false;
    bool endsWithNewline = true;
};

bool loadIniText(const QString &file, IniText &out)
{
    if (file.isEmpty())
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = f.readAll();
    if (data.startsWith("\xEF\xBB\xBF")) {
        out.bom = true;
        data.remove(0, 3);
    }
    const QString text = QString::fromUtf8(data);
    if (text.contains(QLatin1String("\r\n")))
        out.newline = QStringLiteral("\r\n");
    out.endsWithNewline = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    out.lines = text.split(QLatin1Char('\n'));
    if (out.endsWithNewline)
        out.lines.removeLast(); // the empty piece after the last line end
    for (QString &line : out.lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return true;
}

// The section name of a header line, or a null text when the line is no header.
QString iniSectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return QString();
    int end = t.indexOf(QLatin1Char(']'));
    if (end < 0)
        end = t.size();
    QString name = t.mid(1, end - 1).trimmed();
    if (name.isNull())
        name = QStringLiteral("");
    return name;
}

// Splits a key line; false for comments, blank lines and lines without '='.
bool iniSplitKey(const QString &line, QString &key, QString &value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return false;
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = t.left(eq).trimmed();
    value = t.mid(eq + 1).trimmed();
    return true;
}

bool iniSameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index range [begin, end) of the body of the first section with this name; begin = -1 when missing.
void iniFindSection(const IniText &ini, const QString &section, int &header, int &begin, int &end)
{
    header = begin = end = -1;
    for (int i = 0; i < ini.lines.size(); ++i) {
        const QString name = iniSectionOf(ini.lines.at(i));
        if (name.isNull())
            continue;
        if (begin >= 0) {
            end = i;
            return;
        }
        if (iniSameName(name, section)) {
            header = i;
            begin = i + 1;
        }
    }
    if (begin >= 0)
        end = ini.lines.size();
}

// Cuts a text to at most maxBytes bytes of the Chinese ANSI code page the callers' buffers were
// sized for: one byte for an ASCII character, two for any other (four for a surrogate pair), never
// splitting a character. So a 255-byte value holds 255 ASCII or 127 Chinese characters, as before.
QString iniCapAnsi(const QString &text, int maxBytes, int &bytes)
{
    bytes = 0;
    if (maxBytes <= 0)
        return QString();
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        int units = 1;
        int len = c.unicode() < 0x80 ? 1 : 2;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            units = 2;
            len = 4;
        }
        if (bytes + len > maxBytes)
            break;
        bytes += len;
        i += units;
    }
    return text.left(i);
}

QString iniUnquote(const QString &value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

bool iniFindValue(const QString &file, const QString &section, const QString &key, QString &value)
{
    IniText ini;
    if (!loadIniText(file, ini))
        return false;
    int header, begin, end;
    iniFindSection(ini, section.trimmed(), header, begin, end);
    if (begin < 0)
        return false;
    const QString wanted = key.trimmed();
    for (int i = begin; i < end; ++i) {
        QString k, v;
        if (iniSplitKey(ini.lines.at(i), k, v) && iniSameName(k, wanted)) {
            value = iniUnquote(v);
            return true;
        }
    }
    return false;
}

bool iniSaveText(const QString &file, const IniText &ini, QString *error)
{
    QString text = ini.lines.join(ini.newline);
    if (!ini.lines.isEmpty())
        text += ini.newline;
    QByteArray bytes;
    if (ini.bom)
        bytes = QByteArrayLiteral("\xEF\xBB\xBF");
    bytes += text.toUtf8();
    const FileSaveResult saved = saveFileWhole(file, bytes);
    if (!saved.ok && error)
        *error = saved.error;
    return saved.ok;
}

} // namespace

IniProfile::ReadResult IniProfile::readString(const QString &file, const QString &section, const QString &key,
                                              const QString &defaultValue, int bufferBytes)
{
    ReadResult r;
    QString value;
    r.found = iniFindValue(file, section, key, value);
    const QString &source = r.found ? value : defaultValue;
    r.value = iniCapAnsi(source, bufferBytes - 1, r.bytes);
    if (r.value.isNull())
        r.value = QStringLiteral("");
    return r;
}

int IniProfile::readInt(const QString &file, const QString &section, const QString &key, int defaultValue)
{
    QString value;
    if (!iniFindValue(file, section, key, value) || value.isEmpty())
        return defaultValue;
    int i = 0;
    bool negative = false;
    if (i < value.size() && (value.at(i) == QLatin1Char('-') || value.at(i) == QLatin1Char('+'))) {
        negative = value.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 n = 0;
    for (; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        n = n * 10 + (c.unicode() - '0');
        if (n > 0xFFFFFFFFLL)
            n = 0xFFFFFFFFLL;
    }
    // The platform keeps the low 32 bits of what it read.
    const quint32 bits = static_cast<quint32>(negative ? -n : n);
    return static_cast<int>(bits);
}

namespace {

// Sets the key in the text held in memory (the file, section and key are made as needed); false when a
// name is empty or holds a character the syntax cannot carry.
bool iniSetInText(IniText &ini, const QString &section, const QString &key, const QString &value)
{
    const QString sec = section.trimmed();
    const QString k = key.trimmed();
    if (sec.isEmpty() || k.isEmpty())
        return false;
    auto hasBreak = [](const QString &s) {
        return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
    };
    if (hasBreak(sec) || sec.contains(QLatin1Char(']')) || hasBreak(k) || k.contains(QLatin1Char('='))
        || k.startsWith(QLatin1Char(';')) || k.startsWith(QLatin1Char('[')))
        return false;
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));

    const QString line = k + QLatin1Char('=') + v;
    int header, begin, end;
    iniFindSection(ini, sec, header, begin, end);
    if (begin < 0) {
        ini.lines.append(QLatin1Char('[') + sec + QLatin1Char(']'));
        ini.lines.append(line);
        return true;
    }
    int lastContent = header;
    for (int i = begin; i < end; ++i) {
        QString ek, ev;
        if (iniSplitKey(ini.lines.at(i), ek, ev) && iniSameName(ek, k)) {
            // Keep the key's spelling as the file has it.
            ini.lines[i] = ek + QLatin1Char('=') + v;
            return true;
        }
        if (!ini.lines.at(i).trimmed().isEmpty())
            lastContent = i;
    }
    ini.lines.insert(lastContent + 1, line);
    return true;
}

} // namespace

bool IniProfile::writeString(const QString &file, const QString &section, const QString &key,
                             const QString &value, QString *error)
{
    return writeStrings(file, section, {{key, value}}, error);
}

bool IniProfile::writeStrings(const QString &file, const QString &section, const QList<QPair<QString, QString>> &keyValues,
                              QString *error)
{
    if (file.isEmpty() || keyValues.isEmpty())
        return false;
    IniText ini;
    if (QFile::exists(file) && !loadIniText(file, ini))
        return false;
    for (const auto &kv : keyValues) {
        if (!iniSetInText(ini, section, kv.first, kv.second))
            return false;
    }
    return iniSaveText(file, ini, error);
}

} // namespace lw
