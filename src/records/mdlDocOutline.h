#pragma once
// The record list shown as an outline: the top records of the list statement as level-0 nodes, each
// followed by the records whose ParentID is its ID. Two statements whatever the number of rows (the top
// level and every child record of the table), appended to the grid in runs.
//
// Threading: UI thread. Errors: a statement the database refuses is logged (module "mdlDoc",
// "LoadOutlineList") and leaves the grid with the rows appended so far; false then.
#include <QString>
#include <QVariantList>

#include <memory>

class Quarrydb11;
namespace lw::ui {
class FlexGrid;
}

namespace mdlDoc {

bool LoadOutlineList(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &topSql,
                     const QVariantList &params, const QString &table);

} // namespace mdlDoc
