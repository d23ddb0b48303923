/*
 * Parses the text form of an edit list into entries and looks entries up by label or by stored
 * value. parse sets the editable, ellipsis and translated flags while it splits on "|". The
 * lookups scan in order and return the first match, so with duplicate labels or values the earlier
 * entry wins. labelFor and valueFor fall back to the given text when no entry matches.
 */
#include "FlexComboList.h"

namespace lw::ui {

FlexComboList FlexComboList::parse(QStringView text)
{
    FlexComboList list;
    if (text.isEmpty())
        return list;
    if (text == u"...") {
        list.m_ellipsis = true;
        return list;
    }
    QStringView body = text;
    if (body.startsWith(u'|')) {
        list.m_editable = true;
        body = body.mid(1);
    }
    // "|" alone: an editable list with one empty entry.
    qsizetype start = 0;
    // Each pass takes the text up to the next bar. After the last bar the rest is one more entry,
    // even when empty, so "a|" gives "a" and "".
    while (true) {
        const qsizetype bar = body.indexOf(u'|', start);
        const QStringView entry = bar < 0 ? body.mid(start) : body.mid(start, bar - start);
        Item item;
        if (entry.startsWith(u'#')) {
            // semi is never 0 because index 0 holds '#'. "#;x" gives an empty number, which
            // toLongLong rejects, so data is 0 and value is empty. An entry with no ';', such as
            // "#5", is a plain label.
            const qsizetype semi = entry.indexOf(u';');
            if (semi > 0) {
                const QStringView num = entry.mid(1, semi - 1);
                item.label = entry.mid(semi + 1).toString();
                item.value = num.toString();
                item.hasData = true;
                bool ok = false;
                item.data = num.toLongLong(&ok);
                if (!ok)
                    item.data = 0;
                list.m_translated = true;
            } else {
                item.label = entry.toString();
                item.value = item.label;
            }
        } else {
            item.label = entry.toString();
            item.value = item.label;
        }
        list.m_items.append(item);
        if (bar < 0)
            break;
        start = bar + 1;
    }
    return list;
}

QString FlexComboList::labelFor(QStringView stored) const
{
    const int i = indexOfValue(stored);
    return i >= 0 ? m_items.at(i).label : stored.toString();
}

QString FlexComboList::valueFor(QStringView label) const
{
    const int i = indexOfLabel(label);
    return i >= 0 ? m_items.at(i).value : label.toString();
}

int FlexComboList::indexOfLabel(QStringView label) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).label == label)
            return i;
    return -1;
}

int FlexComboList::indexOfValue(QStringView stored) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).value == stored)
            return i;
    return -1;
}

} // namespace lw::ui
