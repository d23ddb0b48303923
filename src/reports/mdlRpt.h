#pragma once
// mdlRpt: the openers of the report window (the whole catalogue, one report, the reminder window), the
// group-visibility filter of a report's main table, the reminder marks of the catalogue tree and the
// dispatch of the built-in analyses, into which the analysis subsystems register their procedures by grid
// type.
//
// Threading: UI thread only.
// Errors: an opener that fails writes the error log (source "mdlRpt", its name) and returns; nothing throws
// out of ShowReport and ShowRemind.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;
class Recordset;
class frmReport;
namespace lw {
class KeyedTree;
}
namespace lw::ui {
class FlexGrid;
}

namespace mdlRpt {

// Reminder marks: catalogue id + "K" -> "*" for the reminder reports whose query had rows at the last walk.
extern QHash<QString, QString> gDicRptTip;

// Opens the shared report window on one report (its catalogue hidden) or, with -1 and showNav, on the
// whole catalogue of the product.
void ShowReport(int anlyType, bool showNav);
// The update timer's reminder: opens the reminder window when the user asked for it at start.
void ShowRemind();
// The reminder window without the setting test (command "显示提醒").
void ShowRemindEx(const QString &unused = QString());
// The shared window (created on first use, owned by the main window); never nullptr.
frmReport *SharedWindow();
// Builds the window for the state its set-up calls gave it and shows it modeless, in front.
void ShowLoaded(frmReport *window);
// The main window, the owner of the report window; nullptr when none is loaded.
QWidget *OwnerWindow();

// "GroupID In (...)" for the tables whose rows have a visibility group, else empty.
QString GetRptGroupFilter(const QString &table);

// Walks the reminder reports (IsTip 1) of AnlyList under the parent (at the top level limited to the id
// list) and all rows below, and marks in gDicRptTip those whose stored statement returns a row now. The
// catalogue is read once; a ParentID cycle ends where a row comes round again. A statement that cannot run
// leaves its report unmarked and is written to the error log.
void UpdateAnlyRsCount(int parentId, const QString &idList);
// Appends "[*]" to the captions of the tree's nodes that gDicRptTip marks.
void MarkTipNodes(lw::KeyedTree *tree);

// Completes the log of a month: every user without a log row of that year and month gets one placeholder row
// dated the month's first day, so that the month's login and operation counts list every user. One
// statement in one transaction; a second run adds nothing. Returns the rows added, -1 after a logged failure,
// 0 for a month outside 1..12.
int InitUserOper(int year, int month);

// What the report window hands to the preview window: the view kind (0 preview, 1 template design), the
// template file, the account set's connection text, the header row, the result, the parameters and the title.
struct PrintRequest {
    int kind = 0;
    QString templatePath;
    QString connection;
    QHash<QString, QVariant> header;
    std::shared_ptr<Recordset> result;
    QList<std::pair<QString, QVariant>> parms;
    QString title;
    lw::ui::FlexGrid *grid = nullptr;
    QWidget *owner = nullptr;
};
using PreviewOpener = std::function<void(const PrintRequest &request)>;
// The printing subsystem installs the preview window here; an empty function removes it.
void SetPreviewOpener(PreviewOpener opener);
// Hands a print to the preview window; until one is installed the user is told that it is not provided in
// this version ("打印预览", or "报表设置" for the template design).
void OpenPreview(const PrintRequest &request);

// The recomputation of the assets' availability days for a year, a period (0 none) and a condition text,
// which the depreciation subsystem installs; an empty function removes it. CalcEquipTJAll runs it, or tells
// the user that it is not provided in this version and returns false.
using CalcEquipTJAllOpener = std::function<void(int year, int period, const QString &cond)>;
void SetCalcEquipTJAllOpener(CalcEquipTJAllOpener opener);
bool CalcEquipTJAll(int year, int period, const QString &cond);

// What a built-in analysis receives: the result record set (it sets it), the grid (it fills it), the
// start and end texts, the year text, the period chosen, the condition texts, the options and the print
// values.
struct AnalysisArgs {
    std::shared_ptr<Recordset> *result = nullptr;
    lw::ui::FlexGrid *grid = nullptr;
    QString start, end, year;
    int period = 0;
    QString cond, fieldCond, projectName;
    QString groupCode;
    int gridType = 0;
    bool subtotal = false, total = false;
    QHash<QString, int> options;
    QHash<QString, QVariant> *printValues = nullptr;
    int *tipDays = nullptr;
    // The report's complete query (stored query, conditions, group filter, sort order) for the analyses
    // that run on the report's own rows.
    QString reportSql;
    // Set by an analysis that leaves its rows in a table for the window to open and show page by page
    // (the stock movement detail): the statement to open. Empty when the analysis filled the grid itself.
    QString pagedSql;
    // The fields of the result the window reads (its grid's column keys, its filter rows' keys). An
    // analysis may leave other fields out of its result; it then sets printSql, the statement of its whole
    // result, which a print opens (a print template may name any field). Empty fields: every field.
    QStringList fields;
    QString printSql;
};
using Analysis = std::function<void(AnalysisArgs &args)>;
// Registers the analysis of a grid type; false when the type has one already or the function is empty.
bool RegisterAnalysis(int gridType, Analysis analysis);
const Analysis *FindAnalysis(int gridType);

// Tests: the shared window closed and deleted, analyses and marks forgotten.
void ResetForTests();

} // namespace mdlRpt
