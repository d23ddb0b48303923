#pragma once
// clsMtl: one goods line of a bill or record grid, carried in the grid row's RowData. Only the members the
// grid procedures use so far: the record's id and its display order. The goods-lines subsystem extends it.
// Threading: plain data, UI thread. Errors: none.
#include <QtGlobal>

class clsMtl {
public:
    qint64 ID = 0;
    int OrderNo = 0;
};
