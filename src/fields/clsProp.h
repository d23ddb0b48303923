#pragma once
// The descriptor of one property tab of a record browser: the definition row's values, filled by the
// browser that builds the tabs from its tab rows (TabPropM / TabPropInfo) or from a record type's row.
// Key() names the tab in the browser's collection: the tab index followed by "K".
// Threading: plain value, any thread. Errors: none.
#include <QString>

namespace lwfields {

class clsProp {
public:
    int ID = 0;
    int TabIndex = 0;
    QString TabCaption;
    int TabData = 0;
    bool TabVisible = false;
    int GridType = 0;
    bool HasToolBar = false;
    int GridChild = 0;
    QString TableName;
    QString ChildTableName;
    QString ViewName;
    int GridChildWidth = 0;
    int ControlType = 0;
    int OrderType = 0;
    QString SqlFieldList;

    QString Key() const { return QString::number(TabIndex) + QLatin1Char('K'); }
};

} // namespace lwfields
