// No failure is swallowed without a trace: every catch block of the sources does something (logs,
// records, returns or rethrows). A block that is empty, or holds only a comment, fails the check with
// its file and line.
#include "BuildPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The text with comments and the insides of string and character literals blanked out (line breaks
// kept), so that braces and the word "catch" are only found in code.
QString catchCodeOnly(const QString &text)
{
    // out starts as a copy of text and only has characters replaced, never inserted or removed.
    // Every offset therefore means the same place in both strings.
    QString out = text;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Line breaks survive blanking, so counting newlines in the result still gives the original
    // line numbers.
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k) {
            if (out[k] != QLatin1Char('\n'))
                out[k] = QLatin1Char(' ');
        }
    };
    while (i < n) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        // A line comment is blanked up to its newline, and the newline itself is kept.
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            if (end < 0)
                end = n;
            blank(i, end);
            i = end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            // An unterminated block comment blanks everything to the end of the text.
            qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"')
                   && (i == 0 || !(text[i - 1].isLetterOrNumber() || text[i - 1] == QLatin1Char('_')))) {
            // If no '(' follows, scanning stops and the remaining text stays as it is.
            const qsizetype open = text.indexOf(QLatin1Char('('), i + 2);
            if (open < 0)
                break;
            // The closing sequence repeats the delimiter. For R"x(...)x" it is )x"; for R"(...)"
            // it is just )".
            const QString closing = QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
            qsizetype end = text.indexOf(closing, open + 1);
            end = end < 0 ? n : end + closing.size();
            // Only the part from the opening parenthesis to the closing one is blanked; R and both
            // quotes stay. For R"(catch (x) { })" no brace remains to be matched.
            blank(i + 2, end - 1);
            i = end;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype k = i + 1;
            // The scan stops at the matching quote or at the end of the line. A backslash skips
            // the character after it, so an escaped quote does not end the literal.
            while (k < n && text[k] != c && text[k] != QLatin1Char('\n')) {
                if (text[k] == QLatin1Char('\\'))
                    ++k;
                ++k;
            }
            blank(i + 1, k);
            // This steps past the closing quote, or past the newline when the literal was not
            // closed on its line.
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// The 1-based lines of the catch blocks whose body is empty once comments are set aside.
QList<int> emptyCatchLines(const QString &text)
{
    // The head ends at the opening brace of the body. A parameter list holding a ')' does not
    // match.
    static const QRegularExpression head(QStringLiteral(R"(\bcatch\s*\([^)]*\)\s*\{)"));
    const QString code = catchCodeOnly(text);
    QList<int> lines;
    auto it = head.globalMatch(code);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The body starts just after the opening brace, at depth 1. The walk stops one past the
        // brace that brings depth back to 0.
        qsizetype k = m.capturedEnd();
        int depth = 1;
        const qsizetype bodyStart = k;
        while (k < code.size() && depth > 0) {
            if (code[k] == QLatin1Char('{'))
                ++depth;
            else if (code[k] == QLatin1Char('}'))
                --depth;
            ++k;
        }
        // The body is the text between the braces, without the closing one. Once comments are
        // blanked, a body holding only a comment trims to empty. The line is the count of newlines
        // before the match plus one, so the second case of "second of two" reports 2.
        if (code.mid(bodyStart, k - 1 - bodyStart).trimmed().isEmpty())
            lines << int(code.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1;
    }
    return lines;
}

// Each case lists exactly the lines expected. Text inside literals and comments must produce none,
// and nested or literal braces must not end a body early.
TEST(CatchBlocks, TheScannerFindsEmptyBodiesAndOnlyThem)
{
    struct Case {
        const char *what;
        const char *text;
        QList<int> lines;
    } cases[] = {
        {"empty", "try { f(); } catch (const std::exception &) {}", {1}},
        {"only blanks", "try { f(); }\ncatch (...) {\n\n}", {2}},
        {"only a line comment", "try { f(); } catch (const E &e) {\n    // passed over\n}", {1}},
        {"only a block comment", "try { f(); } catch (...) { /* nothing } here */ }", {1}},
        {"logs", "try { f(); } catch (const E &e) { log(e); }", {}},
        {"returns", "try { f(); } catch (...) { return false; }", {}},
        {"nested block inside", "try { f(); } catch (...) { if (x) { y(); } }", {}},
        {"a brace in a character literal", "try { f(); } catch (...) { c = '}'; }", {}},
        {"in a string", "auto s = \"catch (x) {}\";", {}},
        {"in a raw string", "auto s = R\"(catch (x) { })\";", {}},
        {"in a comment", "// catch (x) {}\nint a;", {}},
        {"second of two", "try { f(); } catch (const A &) { g(); }\ntry { f(); } catch (const B &) {}", {2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(emptyCatchLines(QString::fromUtf8(c.text)), c.lines);
    }
}

TEST(CatchBlocks, NoCatchInTheSourcesSwallowsAFailureSilently)
{
    const QDir root(lwtest::sourceDir());
    QStringList found;
    int scanned = 0;
    // All .cpp and .h files under src are scanned, in every subfolder.
    QDirIterator files(root.filePath(QStringLiteral("src")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = root.relativeFilePath(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << relative.toStdString();
        ++scanned;
        for (int line : emptyCatchLines(QString::fromUtf8(f.readAll())))
            found << relative + QLatin1Char(':') + QString::number(line);
    }
    // The threshold tells a found source tree from a wrong or empty source folder. Otherwise an
    // empty walk would pass.
    ASSERT_GT(scanned, 50); // the source tree was found
    EXPECT_TRUE(found.isEmpty()) << "empty catch blocks (log the failure, or let it pass to the caller):\n"
                                 << found.join(QLatin1Char('\n')).toStdString();
}

} // namespace
