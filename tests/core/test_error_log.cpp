/*
 * Checks mdlFile::SaveErrorLog, which appends one quoted, CRLF-ended line to Log/ErrorOper.log
 * under the program folder given by SetErrorLogProgramFolder. The head of the line is the
 * application title, ".Ver:", the version, and the date and time; then come the module and
 * procedure, the context in parentheses, the error number and the description. The fixture points
 * the folder to a temporary directory and creates Log before each test. Afterwards it clears the
 * folder and the application version, so later tests neither write here nor see a changed version.
 */
#include "core/mdlFile.h"
#include "shell/mdlSoftParm.h"

#include "TempDataDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Q_OBJECT gives the class its own meta-object, so SaveErrorLog can write "frmSample" as the class
// name of an object; this needs the moc include at the end of the file.
class frmSample : public QObject {
    Q_OBJECT
};

class ErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sets the title and version that the tests compare each written head with.
        mdlSoftParm::InitSoftIdentity();
        mdlFile::SetErrorLogProgramFolder(m_dir.path());
        // Without the Log folder no line is written at all, as a test below shows, so it is
        // created here.
        QDir(m_dir.path()).mkpath(QStringLiteral("Log"));
    }
    void TearDown() override
    {
        mdlFile::SetErrorLogProgramFolder(QString());
        QCoreApplication::setApplicationVersion(QString());
    }
    QByteArray logBytes() const
    {
        QFile f(m_dir.file(QStringLiteral("Log/ErrorOper.log")));
        // A missing file gives empty bytes, which parseLogLine rejects with ok left false.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    lwtest::TempDataDir m_dir;
};

// Splits one written line into its head (title, version, date, time) and the rest.
struct LogLine {
    QString title, version, rest;
    bool ok = false;
};
LogLine parseLogLine(const QString &line)
{
    // Compiled once for all calls. The pattern is anchored at both ends and takes the closing
    // quote and CRLF, so the bytes must hold exactly one line. DotMatchesEverythingOption lets the
    // title and the rest span line breaks.
    static const QRegularExpression re(QStringLiteral(
        "^\"(.*)\\.Ver:(\\d+\\.\\d+\\.\\d+) \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} (.*)\"\r\n$"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(line);
    LogLine l;
    if (!m.hasMatch())
        return l;
    l.ok = true;
    l.title = m.captured(1);
    l.version = m.captured(2);
    l.rest = m.captured(3);
    return l;
}


TEST_F(ErrorLogTest, WritesOneQuotedLinePerCall)
{
    frmSample form;
    struct Case {
        const char *name;
        std::function<void()> call;
        const char *rest;
    };
    // The module text is joined to the procedure as it stands: "mdlJXC" gets no dot, and
    // "mdlSystem." keeps its one. An object gives its class name and a dot, and a null one gives
    // "Nothing.". A number with an empty description gives "Err(91): : ". Inner quotes are not
    // escaped.
    const Case cases[] = {
        {"module text, empty context",
         [] { mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("GetRsByName"), QString(), QStringLiteral("没有找到")); },
         "mdlJXCGetRsByName() Err(0):没有找到"},
        {"text that ends in a dot keeps its one dot",
         [] { mdlFile::SaveErrorLog(QStringLiteral("mdlSystem."), QStringLiteral("InitSysInfo"), QStringLiteral("step 7"), QStringLiteral("x")); },
         "mdlSystem.InitSysInfo(step 7) Err(0):x"},
        {"object: class name and a dot",
         [&form] { mdlFile::SaveErrorLog(&form, QStringLiteral("ProcAudit"), QStringLiteral("cOrder"), QStringLiteral("d")); },
         "frmSample.ProcAudit(cOrder) Err(0):d"},
        {"null object",
         [] { mdlFile::SaveErrorLog(nullptr, QStringLiteral("grdPage_ValidateEdit"), QString(), QStringLiteral("d")); },
         "Nothing.grdPage_ValidateEdit() Err(0):d"},
        {"error number and empty description",
         [] { mdlFile::SaveErrorLog(QStringLiteral("clsOrder."), QStringLiteral("Save"), QStringLiteral("ID=5"), QString(), 91); },
         "clsOrder.Save(ID=5) Err(91): : "},
        {"quotes inside are written as they stand",
         [] { mdlFile::SaveErrorLog(QStringLiteral("m"), QStringLiteral("P"), QStringLiteral("Name='a\"b'"), QStringLiteral("\"x\"")); },
         "mP(Name='a\"b') Err(0):\"x\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first leaves only this call's line, which the anchored pattern needs.
        QFile::remove(m_dir.file(QStringLiteral("Log/ErrorOper.log")));
        c.call();
        const LogLine l = parseLogLine(QString::fromUtf8(logBytes()));
        ASSERT_TRUE(l.ok) << logBytes().toStdString();
        EXPECT_EQ(l.title, mdlSoftParm::AppTitle());
        EXPECT_EQ(l.version, mdlSoftParm::VersionText());
        EXPECT_EQ(l.rest, QString::fromUtf8(c.rest));
    }
}

TEST_F(ErrorLogTest, VersionNumbersLoseTheirLeadingZeros)
{
    // Each part of the application version is written as a plain number, so "2.09.0009" becomes
    // "2.9.9".
    QCoreApplication::setApplicationVersion(QStringLiteral("2.09.0009"));
    mdlFile::SaveErrorLog(QStringLiteral("m"), QStringLiteral("P"), QString(), QStringLiteral("d"));
    EXPECT_EQ(parseLogLine(QString::fromUtf8(logBytes())).version, QStringLiteral("2.9.9"));
}

TEST_F(ErrorLogTest, AppendsInCallOrderAndNeverTruncates)
{
    // A line already in the file stays first, and each call adds one more line after it.
    m_dir.writeText(QStringLiteral("Log/ErrorOper.log"), QStringLiteral("\"older line\"\r\n"));
    mdlFile::SaveErrorLog(QStringLiteral("m"), QStringLiteral("First"), QString(), QStringLiteral("1"));
    mdlFile::SaveErrorLog(QStringLiteral("m"), QStringLiteral("Second"), QString(), QStringLiteral("2"));
    const QStringList lines = QString::fromUtf8(logBytes()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0), QStringLiteral("\"older line\""));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("mFirst() Err(0):1\"")));
    EXPECT_TRUE(lines.at(2).endsWith(QStringLiteral("mSecond() Err(0):2\"")));
}

TEST_F(ErrorLogTest, TextIsUtf8)
{
    mdlFile::SaveErrorLog(QStringLiteral("m"), QStringLiteral("P"), QStringLiteral("资产"), QStringLiteral("错误"));
    EXPECT_TRUE(logBytes().contains(QStringLiteral("P(资产) Err(0):错误").toUtf8()));
}

TEST_F(ErrorLogTest, WithoutLogFolderTheLineIsLostQuietly)
{
    // With the Log folder gone the call neither fails nor creates it, yet ErrorLogPath still names
    // the file inside it.
    QDir(m_dir.file(QStringLiteral("Log"))).removeRecursively();
    mdlFile::SaveErrorLog(QStringLiteral("m"), QStringLiteral("P"), QString(), QStringLiteral("d"));
    EXPECT_FALSE(QFileInfo::exists(m_dir.file(QStringLiteral("Log"))));
    EXPECT_EQ(mdlFile::ErrorLogPath(), m_dir.file(QStringLiteral("Log/ErrorOper.log")));
}

TEST_F(ErrorLogTest, ADeletedFileIsCreatedAgain)
{
    mdlFile::SaveErrorLog(QStringLiteral("m"), QStringLiteral("P"), QString(), QStringLiteral("1"));
    // After the file is removed the next call starts a new file, which holds only the second line.
    ASSERT_TRUE(QFile::remove(m_dir.file(QStringLiteral("Log/ErrorOper.log"))));
    mdlFile::SaveErrorLog(QStringLiteral("m"), QStringLiteral("P"), QString(), QStringLiteral("2"));
    EXPECT_TRUE(parseLogLine(QString::fromUtf8(logBytes())).rest.endsWith(QStringLiteral("Err(0):2")));
}

#include "test_error_log.moc"

} // namespace
