#pragma once
// mdlJxc (bills generated from bills): a purchase receipt from a purchase order, a return from a receipt
// or delivery, a requisition, a purchase order from a production order, an order from an order, and the
// requisition of the goods-issue report.
//
// Generation (GenerateRelOrder, GenerateLYCKOrder) validates first, then numbers, saves the header and
// its lines (linked to the source) in one unit of work, and hands back the new bill with what the window
// is to do: the completion message (empty: none) and whether to open the bill editor, modal or not.
// Bills generated earlier from the same source for a receipt/delivery or a return are never removed
// silently: `confirmReplace` is asked with their codes; on yes the earlier bills of the same type that
// are neither audited nor finished nor void are deleted in the same unit of work (their stock, costs and
// sources re-posted); audited or finished ones are never touched.
// ShowGeneratedBill is the window step: the message through the dialog hub, then the bill editor
// through the opener the bill editor registers (SetBillEditorOpener). BuildRelOrder / BuildLYCKOrder do
// both, and show a failure instead of an editor.
// Threading: UI thread. Errors: generation returns false with a BillError and keeps nothing.
#include "bills/BillStore.h"
#include "bills/mdlJxcLines.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class clsOrder;

namespace lw::ui {
class FlexGrid;
}

namespace mdlJxc {

// The kind of a source/target pair: 'A' order from order, 'B' stock bill from order, 'C' return,
// 'D' requisition, 'E' purchase order from production order; 0 for a pair that is not generated.
char RelOrderKind(int sourceType, int targetType);

struct GeneratedBill {
    std::shared_ptr<clsOrder> bill;
    QString message;          // the completion message (warning); empty: none
    bool openEditor = false;
    bool modal = false;
    int initType = 0;         // the type the editor is opened with
    int msgId = 0;            // 0: none
    QStringList replaced;     // earlier generated bills that were replaced
};

// Asked with the codes of earlier generated bills; true replaces the ones that may be replaced.
using ConfirmReplace = std::function<bool(const QStringList &codes)>;

bool GenerateRelOrder(const clsOrder &source, int targetType, QList<BillLine> lines, const QString &dateText,
                      GeneratedBill &out, BillError *error, const ConfirmReplace &confirmReplace = {});
// The lines of the goods-issue report: goods by "Code"/"CLCode", "Name"/"CLName", "Unit", the quantity in
// "SumAmount" and the cost in "AvgPrice" (both must be numbers).
bool IssueReportLines(const lw::ui::FlexGrid &grid, QList<BillLine> &lines, BillError *error);
bool GenerateLYCKOrder(QList<BillLine> lines, GeneratedBill &out, BillError *error);

using BillEditorOpener = std::function<void(const std::shared_ptr<clsOrder> &bill, int initType, int msgId, bool modal)>;
void SetBillEditorOpener(BillEditorOpener opener);

// The window step of a generation: message, then the editor.
void ShowGeneratedBill(const GeneratedBill &generated);

// Generation and window step together, as the bill editor's operation menu, its save and the report
// window call them; a refusal or failure is shown in a warning and opens nothing.
void BuildRelOrder(const clsOrder &source, int targetType, const QList<BillLine> &lines, const QString &dateText);
void BuildLYCKOrder(const lw::ui::FlexGrid &reportGrid);

} // namespace mdlJxc
