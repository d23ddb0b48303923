/*
 * Reads an entry panel's field-definition rows into layout numbers and field definitions, has
 * lwfields::PlanEntryPanel place them, and creates the planned controls on the panel. InitControls
 * runs these steps in that order and stops before planning when the read fails. The file-local
 * readers leave their target untouched when the set lacks the column, so the defaults of
 * EntryLayoutSettings and EntryFieldDef stand for absent columns. Every failure goes to the error
 * log under "mdlControl" and "InitControls".
 */
#include "fields/mdlControlBuilders.h"

#include "bills/mdlJxcCombo.h"
#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "platform/db/Recordset.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace mdlControl {

namespace {

const QString &builderSource()
{
    // Every log line this file writes uses this one name, built once on first use.
    static const QString s = QStringLiteral("mdlControl");
    return s;
}

// A layout or number column: its leading number rounded; a column the rows lack keeps `current`.
void builderReadNumber(Recordset *rs, const char *column, int &current)
{
    const QString name = QString::fromLatin1(column);
    if (rs->HasField(name))
        current = lwconv::leadingLong(rs->Text(name));
}

// A column that must hold a whole number. False when it holds anything else.
bool builderReadWhole(Recordset *rs, const char *column, int &current)
{
    const QString name = QString::fromLatin1(column);
    // A missing column is no error: the target keeps what it held and the read counts as good.
    if (!rs->HasField(name))
        return true;
    // The value is taken only when strictLong accepts the whole text; otherwise `current` keeps
    // its old value and the caller gets false.
    const auto v = lwconv::strictLong(rs->Text(name));
    if (!v)
        return false;
    current = *v;
    return true;
}

void builderReadText(Recordset *rs, const char *column, QString &current)
{
    const QString name = QString::fromLatin1(column);
    if (rs->HasField(name))
        current = rs->Text(name);
}

} // namespace

bool ReadEntryDefinitions(Recordset *rows, const QString &typeName, lwfields::EntryLayoutSettings &layout,
                          std::vector<lwfields::EntryFieldDef> &fields)
{
    // A null, closed or empty set gives no layout and no fields, so the caller builds nothing.
    if (!rows || !rows->IsOpen() || rows->IsEOF()) {
        mdlFile::SaveErrorLog(builderSource(), QStringLiteral("InitControls"), typeName,
                              QStringLiteral("没有字段定义"));
        return false;
    }
    try {
        // The layout numbers come from the set's current row alone, read once before the loop
        // walks the rows.
        builderReadNumber(rows, "lblWidth", layout.lblWidth);
        builderReadNumber(rows, "ColWidth", layout.colWidth);
        builderReadNumber(rows, "RowHeight", layout.rowHeight);
        builderReadNumber(rows, "SpaceColWidth", layout.spaceColWidth);
        builderReadNumber(rows, "SpaceRowHeight", layout.spaceRowHeight);
        // One definition is reused across rows: a column the set lacks keeps its EntryFieldDef
        // default for every field, and each present column overwrites the previous row's value.
        lwfields::EntryFieldDef cur;
        for (; !rows->IsEOF(); rows->MoveNext()) {
            builderReadText(rows, "Code", cur.code);
            builderReadText(rows, "Title", cur.title);
            const char *bad = nullptr;
            // The first column in this order that is no whole number stops the check and is kept
            // in `bad` for the log line. Columns before it are already written into `cur`, which
            // is not pushed, and the next row overwrites them.
            for (auto [column, target] : {std::pair{"Style", &cur.style}, std::pair{"Row", &cur.row},
                                          std::pair{"Col", &cur.col}, std::pair{"RowCount", &cur.rowCount},
                                          std::pair{"ColCount", &cur.colCount}}) {
                if (!builderReadWhole(rows, column, *target)) {
                    bad = column;
                    break;
                }
            }
            if (bad) {
                // One faulty definition row costs its own field, never the rest of the form.
                mdlFile::SaveErrorLog(builderSource(), QStringLiteral("InitControls"),
                                      QStringLiteral("%1 字段【%2】").arg(typeName, cur.code),
                                      QStringLiteral("%1 不是整数：“%2”").arg(QString::fromLatin1(bad),
                                                                             rows->Text(QString::fromLatin1(bad))));
                // continue still runs MoveNext in the loop header, so reading goes on with the
                // next definition row.
                continue;
            }
            // These columns go through the lenient reader, so a bad value here never skips the
            // row.
            builderReadNumber(rows, "HasButton", cur.hasButton);
            builderReadNumber(rows, "DataType", cur.dataType);
            builderReadNumber(rows, "DataFormat", cur.dataFormat);
            builderReadNumber(rows, "IsLocked", cur.isLocked);
            builderReadNumber(rows, "NotNull", cur.notNull);
            builderReadNumber(rows, "CmbStyle", cur.cmbStyle);
            fields.push_back(cur);
        }
    } catch (const DbError &e) {
        mdlFile::SaveErrorLog(builderSource(), QStringLiteral("InitControls"), typeName, e.text());
        return false;
    }
    return true;
}

bool ApplyEntryPlan(lwfields::ControlItems *panel, const lwfields::EntryPanelPlan &plan, const QString &typeName)
{
    bool complete = true;
    panel->RowHeight = plan.rowHeight;
    panel->Rows = plan.rows;
    for (const lwfields::PlannedControl &p : plan.controls) {
        QWidget *w = panel->AddCtrl(p.kind, p.code, p.caption, p.left, p.top, p.width, p.height, p.isMul, p.dataType,
                                    p.notNull, p.cmbStyle);
        // A control AddCtrl refuses (null) is logged and left out. The plan goes on and the result
        // turns false.
        if (!w) {
            complete = false;
            mdlFile::SaveErrorLog(builderSource(), QStringLiteral("InitControls"),
                                  QStringLiteral("%1 字段【%2】").arg(typeName, p.code),
                                  QStringLiteral("控件未能创建，已跳过"));
            continue;
        }
        if (p.kind == -1 && !p.captionLine && p.captionEnd > p.left) {
            // The field's control covers the caption's tail: a caption longer than what stays visible moves
            // left into the free space before it, so that its end (a required "*") is not hidden.
            const int visible = lwfields::FieldTwipsToPixels(w, p.captionEnd - p.left);
            const int needed = w->fontMetrics().horizontalAdvance(p.caption) + 2;
            // Example: 40 px visible, a caption 68 px wide plus 2 needs 70, and there are 20 px of
            // room, so shift = min(30, 20) = 20. The label moves 20 px left and widens by 20,
            // keeping its right edge. A caption that already fits gives a shift of 0 or less and
            // stays.
            const int shift = std::min(needed - visible, lwfields::FieldTwipsToPixels(w, p.captionRoom));
            if (shift > 0)
                w->setGeometry(w->x() - shift, w->y(), w->width() + shift, w->height());
        }
        // A caption marked as a line gets blue text.
        if (p.captionLine) {
            QPalette pal = w->palette();
            pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
            w->setPalette(pal);
        }
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (p.locked) {
                edit->setEnabled(false);
                lwfields::SetFieldBackground(edit, false);
                edit->setReadOnly(true);
            }
            if (p.masked)
                edit->setEchoMode(QLineEdit::Password);
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            mdlJxc::InitCmbByField(combo, p.code);
            if (p.locked) {
                lwfields::SetFieldBackground(combo, false);
                // The lock is put only on the panel's item at index Count(), and only when that
                // item owns this combo.
                if (lwfields::ControlItem *item = panel->Item(panel->Count()); item && item->mCtrl() == combo)
                    item->editor()->setLocked(true);
            }
        }
    }
    return complete;
}

bool InitControls(lwfields::ControlItems *panel, Recordset *rows, const QString &typeName)
{
    if (!panel)
        return false;
    lwfields::EntryLayoutSettings layout;
    std::vector<lwfields::EntryFieldDef> fields;
    // A failed read stops here, before PlanEntryPanel runs.
    if (!ReadEntryDefinitions(rows, typeName, layout, fields))
        return false;
    return ApplyEntryPlan(panel, lwfields::PlanEntryPanel(layout, fields), typeName);
}

} // namespace mdlControl
