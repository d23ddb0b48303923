#pragma once
// The text of a PDF file as poppler's pdftotext reads it, independently of the program's writers. A glyph
// that a CJK font shares between a radical and an ideograph is extracted as the radical (⼊ for 入, ⻚
// for 页): the text is compared in the compatibility normal form with the simplified-Chinese radicals of
// the supplement folded by hand. A missing tool is a test failure that names poppler-utils.
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace lwtest {

inline QString foldCjkRadicals(QString text)
{
    static const char16_t pairs[][2] = {
        {0x2EC5, 0x89C1}, {0x2EC6, 0x89D2}, {0x2EC8, 0x8BA0}, {0x2EC9, 0x8D1D}, {0x2ECB, 0x8F66},
        {0x2ED0, 0x9485}, {0x2ED3, 0x957F}, {0x2ED4, 0x95E8}, {0x2ED8, 0x9752}, {0x2ED9, 0x97E6},
        {0x2EDA, 0x9875}, {0x2EDB, 0x98CE}, {0x2EDC, 0x98DE}, {0x2EE0, 0x9963}, {0x2EE2, 0x9A6C},
        {0x2EE5, 0x9C7C}, {0x2EE6, 0x9E1F}, {0x2EE7, 0x5364}, {0x2EE8, 0x9EA6}, {0x2EE9, 0x9EC4},
        {0x2EEA, 0x9EFE}, {0x2EEC, 0x9F50}, {0x2EEE, 0x9F7F}, {0x2EF0, 0x9F99}, {0x2EF3, 0x9F9F},
    };
    text = text.normalized(QString::NormalizationForm_KC);
    for (const auto &p : pairs)
        text.replace(QChar(p[0]), QChar(p[1]));
    return text;
}

inline QString popplerOutput(const QString &tool, const QStringList &args)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty()) {
        ADD_FAILURE() << tool.toStdString() << " is missing: install poppler-utils (scripts/setup-deps)";
        return QString();
    }
    QProcess p;
    p.start(exe, args);
    p.waitForFinished(30000);
    return foldCjkRadicals(QString::fromUtf8(p.readAllStandardOutput()));
}

} // namespace lwtest
