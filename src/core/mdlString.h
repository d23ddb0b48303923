#pragma once
// mdlString: search codes and small text helpers, and the reversible encoding of stored passwords.
// Threading: UI thread (EncodePwd draws from the program's shared random generator).
// Errors: nothing throws; every failure gives the documented empty or "*" result.
#include <QString>

namespace mdlString {

// Pinyin initials of a name: one character per character of the text (UTF-16 units). A Chinese
// character of GB2312 level 1 gives its upper-case initial; any later double-byte GB2312 character
// gives "Z"; GB2312 symbols and punctuation below the level-1 block give "*"; ASCII letters stay
// as they are (case kept); every other character -- digits, blanks, punctuation, and characters that
// GB2312 cannot hold -- gives "*".
QString GetPyCode(const QString &text);
// The short code made for a name, as a column of `columnSize` characters holds it (0: no limit): a name
// may be longer than its short code's column, and the code is only a search aid, so it is cut rather
// than refusing the name.
QString ShortCodeOf(const QString &name, int columnSize);

// The text without line feeds and carriage returns.
QString DelCrLf(const QString &text);

// The next code of a numbered series: A0009 -> A0010, A99 -> A100, X12Y3 -> X0013, ABC -> 1.
QString GetNextCode(const QString &code);

// The stored form of a password: two characters of a 62-letter alphabet per UTF-8 byte, with a
// random number mixed into each byte (encoding twice gives different texts). Empty for empty.
QString EncodePwd(const QString &plain);
// The password back; empty for an empty or invalid stored text (a character outside the alphabet,
// a pair that makes no byte, bytes that are no UTF-8 text).
QString DecodePwd(const QString &stored);
// Whether `text` is a stored form EncodePwd gives (pairs of its alphabet that decode to a password without
// control characters), rather than a password typed as it is. A file made by hand may hold either.
bool IsStoredPwd(const QString &text);
// What to store for a password a file of users holds (trimmed): a stored form as it is (a file this system
// exported), a typed password encoded (a file made by hand); empty for none. Every import stores this.
QString PwdToStore(const QString &fromFile);

} // namespace mdlString
