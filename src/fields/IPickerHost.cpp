/*
 * Finds the picker host by walking from the opener up its parent chain, and delivers a picker's
 * choice to that host's SetControlText. When no host is found, the choice is dropped and a debug
 * line records it.
 */
#include "fields/IPickerHost.h"

#include "core/LogCategories.h"
#include "core/SystemConv.h"

#include <QWidget>

namespace lwfields {

IPickerHost *PickerHostOf(QWidget *opener)
{
    // The opener itself is checked first, then each parent up to the top-level window.
    for (QWidget *w = opener; w; w = w->parentWidget()) {
        if (auto *host = dynamic_cast<IPickerHost *>(w))
            return host;
    }
    return nullptr;
}

bool DeliverChoice(QWidget *opener, const QString &code, const QString &text, const QString &id)
{
    IPickerHost *host = PickerHostOf(opener);
    if (!host) {
        qCDebug(lcFields) << "picker choice lost: the opener takes no choice" << (opener ? opener->objectName() : QString())
                          << code << text << id;
        return false;
    }
    // The id goes as a number, 0 when it does not start with one.
    host->SetControlText(code, text, lwconv::leadingLongOrZero(id));
    return true;
}

} // namespace lwfields
