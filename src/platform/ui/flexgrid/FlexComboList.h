#pragma once
// An edit list of a grid column or of one edit, parsed from its text form:
//   "a|b"            pick-only list of two entries;
//   "|a|b"           a leading "|" lets the user type text that is not in the list;
//   "#1;已审核|#0;未审核"  translated entries: the cell stores the number, the grid shows the label;
//   "..."            no list: the cell gets an ellipsis button (CellButtonClick);
//   a trailing "|" gives an empty last entry.
// Threading: a plain value. Errors: none (any text parses).
#include <QList>
#include <QString>
#include <QStringView>

namespace lw::ui {

class FlexComboList {
public:
    struct Item {
        QString label;        // what the list shows
        QString value;        // what the cell stores: the number text of "#n;" entries, else the label
        bool hasData = false; // a "#n;" entry
        qint64 data = 0;      // n of a "#n;" entry, else 0
    };

    static FlexComboList parse(QStringView text);

    bool isEmpty() const { return !m_ellipsis && m_items.isEmpty(); }
    bool editable() const { return m_editable; }
    bool isEllipsis() const { return m_ellipsis; }
    bool translated() const { return m_translated; }
    const QList<Item> &items() const { return m_items; }

    // The label of the entry whose stored value is `stored`; the text itself when no entry stores it.
    QString labelFor(QStringView stored) const;
    // The value stored for a label shown or typed; the text itself when no entry has that label.
    QString valueFor(QStringView label) const;
    int indexOfLabel(QStringView label) const;
    int indexOfValue(QStringView stored) const;

private:
    QList<Item> m_items;
    bool m_editable = false;
    bool m_ellipsis = false;
    bool m_translated = false;
};

} // namespace lw::ui
