/*
 * Clears the colour and size dictionaries and the bill-editor opener between tests.
 */
#include "bills/BillsReset.h"

#include "bills/mdlJxcBuild.h"
#include "bills/mdlJxcFZDic.h"
#include "bills/mdlJxcStock.h"

namespace mdlJxc {

void ResetBillsForTests()
{
    gDicColor.Clear();
    gDicSize.Clear();
    SetBillEditorOpener({});
}

} // namespace mdlJxc
