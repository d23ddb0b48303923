// The logging categories of the areas: their names, debug output off until a rule turns one area on,
// and the error log repeated on lw.core for a developer's console.
#include "core/LogCategories.h"
#include "core/mdlFile.h"

#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Pairs each area's category accessor with the name it must report, so one loop covers all fifteen
// areas.
struct AreaCase {
    const QLoggingCategory &(*category)();
    const char *name;
};

const AreaCase kAreas[] = {
    {lcCore, "lw.core"},         {lcStartup, "lw.startup"},     {lcShell, "lw.shell"},
    {lcUsers, "lw.users"},       {lcLists, "lw.lists"},         {lcGrid, "lw.grid"},
    {lcFields, "lw.fields"},     {lcGoods, "lw.goods"},         {lcBills, "lw.bills"},
    {lcRecords, "lw.records"},   {lcWorkflow, "lw.workflow"},   {lcReports, "lw.reports"},
    {lcExchange, "lw.exchange"}, {lcDesigners, "lw.designers"}, {lcHospitality, "lw.hospitality"},
};

// Puts the filter rules back however a test leaves them.
struct RulesGuard {
    // An empty rule string drops any rules a test set, so later tests see the default levels
    // again.
    ~RulesGuard() { QLoggingCategory::setFilterRules(QString()); }
};

// Collects every message the handler receives as the category name, a space, then the text.
QStringList gCaptured;
void captureHandler(QtMsgType, const QMessageLogContext &context, const QString &msg)
{
    gCaptured << QString::fromLatin1(context.category) + QLatin1Char(' ') + msg;
}

} // namespace

TEST(LogCategories, OneAreaIsTurnedOnByItsRuleAlone)
{
    RulesGuard guard;
    for (const AreaCase &area : kAreas) {
        SCOPED_TRACE(area.name);
        EXPECT_STREQ(area.category().categoryName(), area.name);
        // By default debug is off for every area, while info and warnings are on.
        EXPECT_FALSE(area.category().isDebugEnabled());
        EXPECT_TRUE(area.category().isInfoEnabled());
        EXPECT_TRUE(area.category().isWarningEnabled());
    }
    // A rule naming one area turns debug on there only; the wildcard rule that follows turns it on
    // for all.
    QLoggingCategory::setFilterRules(QStringLiteral("lw.users.debug=true"));
    for (const AreaCase &area : kAreas) {
        SCOPED_TRACE(area.name);
        EXPECT_EQ(area.category().isDebugEnabled(), QLatin1String(area.name) == QLatin1String("lw.users"));
    }
    QLoggingCategory::setFilterRules(QStringLiteral("lw.*.debug=true"));
    for (const AreaCase &area : kAreas) {
        SCOPED_TRACE(area.name);
        EXPECT_TRUE(area.category().isDebugEnabled());
    }
}

TEST(LogCategories, ErrorLogLinesAreRepeatedOnTheCoreCategory)
{
    RulesGuard guard;
    gCaptured.clear();
    // The handler is installed before the first SaveErrorLog and restored before any assertion, so
    // a failing check cannot leave it installed.
    const QtMessageHandler previous = qInstallMessageHandler(captureHandler);
    // Off by default: nothing reaches the console.
    mdlFile::SaveErrorLog(QStringLiteral("mdlTest"), QStringLiteral("Quiet"), QString(), QStringLiteral("x"));
    // Turning lw.core debug on is what lets the second call reach the handler.
    QLoggingCategory::setFilterRules(QStringLiteral("lw.core.debug=true"));
    mdlFile::SaveErrorLog(QStringLiteral("mdlTest"), QStringLiteral("Loud"), QStringLiteral("step 3"), QStringLiteral("y"));
    qInstallMessageHandler(previous);
    ASSERT_FALSE(gCaptured.isEmpty());
    EXPECT_FALSE(gCaptured.join(QLatin1Char('\n')).contains(QStringLiteral("Quiet")));
    EXPECT_TRUE(gCaptured.first().startsWith(QStringLiteral("lw.core "))) << gCaptured.first().toStdString();
    // The line joins the first two arguments and puts the third in parentheses: mdlTest, Loud and
    // step 3 give mdlTestLoud(step 3).
    EXPECT_TRUE(gCaptured.first().contains(QStringLiteral("mdlTestLoud(step 3)"))) << gCaptured.first().toStdString();
}
