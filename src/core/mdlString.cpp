/*
 * Builds pinyin-initial search codes: each non-ASCII character is converted to GB2312 through
 * iconv, and its two-byte code is looked up in a sorted range table. It also derives short codes
 * and the next code of a numbered series. A stored password is two characters of a 62-letter
 * alphabet per UTF-8 byte. EncodePwd mixes a random 0 to 5 into each byte and writes both the
 * result and that number, and DecodePwd reverses it. IsStoredPwd tells a stored form from a typed
 * one by the pair shape and a trial decode, which PwdToStore relies on when importing.
 */
#include "core/mdlString.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace mdlString {

namespace {

// First GB2312 code of each initial; a code from one entry up to the next gets its letter.
struct PyRange {
    // Lowest two-byte code, high byte first, that takes this entry's letter.
    unsigned short from;
    char letter;
};
// Entries must stay in ascending order of from, because pyLetterOf stops at the first entry above
// the code.
constexpr PyRange kPyRanges[] = {
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
};

// Keeps the letter of the last entry whose start is at or below the code, so any code past the
// last start keeps the last entry's letter; a code below the first entry gives '*'.
char pyLetterOf(unsigned short code)
{
    if (code < kPyRanges[0].from)
        return '*';
    // Always replaced by the loop, because here the code is at least the first entry's start.
    char letter = 'Z';
    for (const PyRange &r : kPyRanges) {
        if (code >= r.from)
            letter = r.letter;
        else
            break;
    }
    return letter;
}

// Converts one character to GB2312 through iconv; false when the code page cannot hold it.
class Gb2312Converter {
public:
    // On failure iconv_open returns (iconv_t)-1; that value is kept and checked before each use
    // instead of throwing.
    Gb2312Converter() : m_cd(iconv_open("GB2312", "UTF-8")) {}
    ~Gb2312Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Gb2312Converter(const Gb2312Converter &) = delete;
    Gb2312Converter &operator=(const Gb2312Converter &) = delete;

    bool convert(const QByteArray &utf8, QByteArray &out)
    {
        out.clear();
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return false;
        // Resets the conversion state so that whatever an earlier failed call left behind cannot
        // change this character's bytes.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // Copied because iconv takes a non-const input pointer and advances it.
        QByteArray in = utf8;
        char buffer[16];
        char *inPtr = in.data();
        size_t inLeft = size_t(in.size());
        char *outPtr = buffer;
        size_t outLeft = sizeof buffer;
        if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
            return false;
        // Keeps only the bytes written: the buffer size minus what iconv left unused.
        out = QByteArray(buffer, int(sizeof buffer - outLeft));
        return true;
    }

private:
    iconv_t m_cd;
};

// Index order is upper-case letters 0-25, digits 26-35 and lower-case letters 36-61, which
// pwdIndexOf mirrors.
constexpr char kPwdAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int kPwdAlphabetSize = 62;

// Inverse of the alphabet lookup; any other character gives -1, which makes decoding fail.
int pwdIndexOf(QChar c)
{
    const ushort u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return u - 'A';
    if (u >= '0' && u <= '9')
        return 26 + (u - '0');
    if (u >= 'a' && u <= 'z')
        return 36 + (u - 'a');
    return -1;
}

} // namespace

// Works per UTF-16 unit so the result has the text's length; one converter is opened per call and
// reused for every character.
QString GetPyCode(const QString &text)
{
    QString out;
    out.reserve(text.size());
    Gb2312Converter conv;
    QByteArray gb;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        if (u < 0x80) {
            const bool letter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
            out.append(letter ? c : QLatin1Char('*'));
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // Outside the basic plane: GB2312 holds none of these; one mark per unit keeps the length.
            out.append(QStringLiteral("**"));
            ++i;
            continue;
        }
        // Only a two-byte result is looked up in the table; a failed conversion or any other
        // length gives a mark.
        if (!conv.convert(QString(c).toUtf8(), gb) || gb.size() != 2) {
            // What the code page cannot hold becomes "?", a single-byte character that is no letter.
            out.append(QLatin1Char('*'));
            continue;
        }
        // High byte first: bytes 0xB0 0xA1 give 0xB0A1, the first table entry, so 'A'.
        const unsigned short code = static_cast<unsigned short>((uchar(gb.at(0)) << 8) | uchar(gb.at(1)));
        out.append(QLatin1Char(pyLetterOf(code)));
    }
    return out;
}

// A columnSize of 0 or below leaves the code whole; a six-letter code in a column of 4 keeps its
// first four letters.
QString ShortCodeOf(const QString &name, int columnSize)
{
    QString code = GetPyCode(name);
    if (columnSize > 0 && code.size() > columnSize)
        code.truncate(columnSize);
    return code;
}

QString DelCrLf(const QString &text)
{
    QString s = text;
    s.remove(QLatin1Char('\n'));
    s.remove(QLatin1Char('\r'));
    return s;
}

// Keeps the text before the first digit and adds one to the first run of digits as text. It then
// pads to the width of everything from that first digit on and drops whatever follows the run, so
// X12Y3 has width 4 and gives X0013.
QString GetNextCode(const QString &code)
{
    int first = -1;
    for (int i = 0; i < code.size(); ++i) {
        if (code.at(i) >= QLatin1Char('0') && code.at(i) <= QLatin1Char('9')) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return QStringLiteral("1");
    const QString prefix = code.left(first);
    const QString numberPart = code.mid(first);
    const int width = int(numberPart.size());
    // The leading number of the number part, added to as decimal text so that no length overflows.
    QString digits;
    for (const QChar c : numberPart) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        digits.append(c);
    }
    // Adds one from the last digit leftwards and stops once no carry remains: 0099 becomes 0100,
    // while 99 becomes 00 with a carry and then gets a '1' in front, giving 100.
    int carry = 1;
    for (int i = int(digits.size()) - 1; i >= 0 && carry; --i) {
        const int d = digits.at(i).unicode() - '0' + carry;
        digits[i] = QLatin1Char(char('0' + d % 10));
        carry = d / 10;
    }
    if (carry)
        digits.prepend(QLatin1Char('1'));
    // Leading zeros are stripped and then restored up to the original width, so a dropped tail
    // such as Y3 still counts toward the padding.
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    if (digits.size() < width)
        digits = QString(width - digits.size(), QLatin1Char('0')) + digits;
    return prefix + digits;
}

// Each byte gets r of 0 to 5 XORed in. The first character holds x mod 62 and the second
// 8*(x/62)+r, so both can be read back. Byte 65 with r=2 gives x=67, then 'F' (5) and 'K' (10).
QString EncodePwd(const QString &plain)
{
    if (plain.isEmpty())
        return QString();
    const QByteArray bytes = plain.toUtf8();
    QString out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const int r = int(QRandomGenerator::global()->bounded(6)); // 0 to 5
        const int x = uchar(ch) ^ r;
        out.append(QLatin1Char(kPwdAlphabet[x % kPwdAlphabetSize]));
        out.append(QLatin1Char(kPwdAlphabet[8 * (x / kPwdAlphabetSize) + r]));
    }
    return out;
}

QString DecodePwd(const QString &stored)
{
    QByteArray bytes;
    bytes.reserve(stored.size() / 2 + 1);
    for (int i = 0; i < stored.size(); i += 2) {
        const int p1 = pwdIndexOf(stored.at(i));
        // A single trailing character is read as if its partner had index 0.
        const int p2 = i + 1 < stored.size() ? pwdIndexOf(stored.at(i + 1)) : 0;
        if (p1 < 0 || p2 < 0)
            return QString();
        // Splits the second index back into q and r: 'K' (10) gives q=1 and r=2, and with 'F' (5)
        // x=67, so the byte is 67^2=65.
        const int q = p2 / 8;
        const int r = p2 - 8 * q;
        const int x = kPwdAlphabetSize * q + p1;
        // No byte EncodePwd writes exceeds 255, so a larger x means the pair was not produced by
        // it.
        if (x > 255)
            return QString();
        bytes.append(char(x ^ r));
    }
    // The stateless decoder's error flag rejects bytes that are not valid UTF-8, instead of
    // letting replacement characters through.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QString();
    return text;
}

bool IsStoredPwd(const QString &text)
{
    // The cheap shape checks come first: even length, and every second character carrying an r of
    // at most 5. A full decode follows, because a typed password can pass the shape test; the
    // decoded text must also be free of control characters.
    if (text.isEmpty() || text.size() % 2 != 0)
        return false;
    // The second character of each pair carries the mixed-in number, 0 to 5 (EncodePwd).
    for (qsizetype i = 1; i < text.size(); i += 2) {
        const int p2 = pwdIndexOf(text.at(i));
        if (p2 < 0 || p2 % 8 > 5)
            return false;
    }
    const QString plain = DecodePwd(text);
    return !plain.isEmpty()
        && std::none_of(plain.begin(), plain.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString PwdToStore(const QString &fromFile)
{
    const QString text = fromFile.trimmed();
    // An empty or already stored text is kept as it is, so importing an exported file does not
    // encode it twice.
    return text.isEmpty() || IsStoredPwd(text) ? text : EncodePwd(text);
}

} // namespace mdlString
