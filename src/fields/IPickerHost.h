#pragma once
// What a window that opens pickers for its fields offers them: the choice comes back through
// SetControlText (code, text, id; the group-tree picker passes an empty code), the command id through
// GetMsgID, the record editor's attachment folder and chosen file through GetRelPath / setFileName,
// and a goods line through SetMtl. A window is a host by implementing the interface; a picker whose
// opener is none loses the choice, which is written to the debug log (lw.fields), as a late-bound call
// to a missing member would be passed over.
// Threading: UI thread only; pickers call their host while they are still open.
// Errors: the delivery helpers return false when the opener is no host; nothing is shown.
#include <QString>

class QWidget;

namespace lwfields {

// A goods line as the goods catalogue hands it over (the goods subsystem completes it).
struct PickedGoods {
    qint64 id = 0;
    QString code;
    QString name;
    double originPrice = 0.0;
};

class IPickerHost {
public:
    virtual ~IPickerHost() = default;
    virtual void SetControlText(const QString &code, const QString &text, qint64 id) = 0;
    virtual int GetMsgID() const = 0;
    // Only the record editor keeps attachments: the others leave these as they are.
    virtual QString GetRelPath() const { return QString(); }
    virtual void setFileName(const QString &) {}
    virtual bool SetMtl(PickedGoods &) { return false; }
    // The property tabs were changed by their settings dialog.
    virtual void InitTabPropEx() {}
};

// The host of a picker: the opener itself or the nearest window above it that is a host.
IPickerHost *PickerHostOf(QWidget *opener);
// SetControlText on the opener's host; false (and a debug line) when there is none. An id written as
// text is read as its leading whole number.
bool DeliverChoice(QWidget *opener, const QString &code, const QString &text, const QString &id);

} // namespace lwfields
