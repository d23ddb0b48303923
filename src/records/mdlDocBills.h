#pragma once
// The bill editor opened from a record browser: a bill of a bill tab (prepared for the current record) or a
// row of a bill list, shown modally over the browser. Tests stand in a runner for the editor window.
//
// Threading: UI thread. Errors: a bill type without a definition has shown the editor's own message and
// opens nothing; the result says whether the editor was shown.
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class clsOrder;

namespace mdlDoc {

struct BillEditorOpening {
    std::shared_ptr<clsOrder> bill; // none: a new bill
    int orderType = 0;
    int objId = 0;         // the record the bill belongs to (0: none)
    QString memberText;    // the member summary of member bills
    int msgId = 0;         // the bill type's command, for the editor's rights
    int needAuth = 0;
    QWidget *owner = nullptr;
    QWidget *caller = nullptr; // takes each saved bill back (lwrecords::ILoadOrderToGridByRow); none: nobody
};

// Closes an open bill editor first (through its own save question; false when the user keeps it), then shows
// the editor modally and returns once it is closed.
bool RunBillEditor(const BillEditorOpening &opening);

using BillEditorRunner = std::function<bool(const BillEditorOpening &opening)>;
// Tests: the runner gets the opening instead of an editor being shown; an empty runner restores the editor.
void SetBillEditorRunnerForTests(BillEditorRunner runner);

} // namespace mdlDoc
