/*
 * Keeps the size and open state of one QSplitter pane in a RegPostion row of the configuration
 * database (gDbSys), keyed by a name the window chooses. RegLoadSaveElasticPos reads the row and
 * redistributes the splitter's sizes. RegSaveElasticPos inserts or updates that row from the
 * pane's current size. Both use the Height column for orientation 4 and Width for any other code.
 * Both stop and log through paneLog when the splitter, pane index or database is not usable.
 */
#include "fields/mdlControlPanes.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QSplitter>

#include <algorithm>

namespace mdlControl {

namespace {

void paneLog(const QString &procedure, const QString &regName, const QString &description)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlControl"), procedure, regName, description);
}

} // namespace

int RegLoadSaveElasticPos(const QString &regName, QSplitter *splitter, int orientation, int pane)
{
    if (!splitter || pane < 0 || pane >= splitter->count())
        return 1;
    QList<int> sizes = splitter->sizes();
    if (!gDbSys) {
        paneLog(QStringLiteral("RegLoadSaveElasticPos"), regName, QStringLiteral("配置数据库未打开"));
        return 1;
    }
    auto rs = gDbSys->OpenRsParams(QStringLiteral("Select State, Height, Width From RegPostion Where Name = ?"),
                                   {regName});
    if (!rs) {
        paneLog(QStringLiteral("RegLoadSaveElasticPos"), regName, gDbSys->GetLastError());
        return 1;
    }
    int state = 1;
    int size = sizes[pane];
    if (!rs->IsEOF()) {
        state = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("State")));
        // One entry can keep a height and a width for two panes: a size never stored keeps the pane's own.
        const QString column = orientation == 4 ? QStringLiteral("Height") : QStringLiteral("Width");
        // A null column means the size was never stored, for example a row saved while the pane
        // was 20 pixels or smaller. The pane's current size is then kept.
        if (!rs->Fields(column).Value().isNull())
            size = lwconv::leadingLongOrZero(rs->Text(column));
    }
    // The pane takes its size out of the splitter's room; the other panes share the rest as before.
    int total = 0;
    for (int s : sizes)
        total += s;
    // Example: sizes [100,300,200], pane 1, state 1, stored 150. The total is 600 and target is
    // 150, so othersBefore is 300 and othersAfter is 450. Pane 0 becomes 100*450/300 = 150 and
    // pane 2 becomes 300, giving [150,150,300]. Any other state gives target 0, and the 600 pixels
    // go to the other panes in proportion.
    const int target = std::clamp(state == 1 ? size : 0, 0, std::max(total, 0));
    const int othersBefore = total - sizes[pane];
    const int othersAfter = total - target;
    const int others = int(sizes.size()) - 1;
    for (int i = 0; i < int(sizes.size()); ++i) {
        if (i == pane)
            continue;
        // The product is taken in 64 bits so large sizes do not overflow. When the other panes
        // were all 0, they split the room evenly: for [0,500,0] with target 200, each gets 300/2 =
        // 150.
        sizes[i] = othersBefore > 0 ? int(qint64(sizes[i]) * othersAfter / othersBefore) : othersAfter / std::max(others, 1);
    }
    sizes[pane] = target;
    splitter->setSizes(sizes);
    return state;
}

bool RegSaveElasticPos(const QString &regName, QSplitter *splitter, int orientation, int pane, int state)
{
    if (!splitter || pane < 0 || pane >= splitter->count())
        return false;
    if (!gDbSys) {
        paneLog(QStringLiteral("RegSaveElasticPos"), regName, QStringLiteral("配置数据库未打开"));
        return false;
    }
    const int size = splitter->sizes()[pane];
    const QString sizeColumn = orientation == 4 ? QStringLiteral("Height") : QStringLiteral("Width");
    auto rs = gDbSys->OpenRsParams(QStringLiteral("Select Name From RegPostion Where Name = ?"), {regName});
    if (!rs) {
        paneLog(QStringLiteral("RegSaveElasticPos"), regName, gDbSys->GetLastError());
        return false;
    }
    bool ok = true;
    // A size of 20 or less is not written, so a collapsed pane keeps the last open size in its row
    // and reopens at it. A new row without a size leaves the column null, which the load treats as
    // "keep the current size".
    if (rs->IsEOF()) {
        ok = size > 20 ? gDbSys->ExecParams(QStringLiteral("Insert Into RegPostion (Name, State, %1) Values (?, ?, ?)")
                                                .arg(sizeColumn),
                                            {regName, state, size})
                       : gDbSys->ExecParams(QStringLiteral("Insert Into RegPostion (Name, State) Values (?, ?)"),
                                            {regName, state});
    } else {
        ok = size > 20 ? gDbSys->ExecParams(QStringLiteral("Update RegPostion Set State = ?, %1 = ? Where Name = ?")
                                                .arg(sizeColumn),
                                            {state, size, regName})
                       : gDbSys->ExecParams(QStringLiteral("Update RegPostion Set State = ? Where Name = ?"),
                                            {state, regName});
    }
    if (!ok)
        paneLog(QStringLiteral("RegSaveElasticPos"), regName, gDbSys->GetLastError());
    return ok;
}

} // namespace mdlControl
