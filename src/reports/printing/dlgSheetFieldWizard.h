#pragma once
// dlgSheetFieldWizard: the template designer's data wizard (设置取数向导) for one cell. The user picks a
// field of the data the template is filled with - a detail field or a field of the main record - and what
// the cell shows of it: the field's value, its subtotal on each page, or its total down the detail zone.
// The cell text is built by the caller's `build` (the total needs to know where the field's detail cell
// is) and shown before it goes in; onText receives it when the user confirms.
// Opened window-modal with open().
// Threading: UI thread. Errors: a choice that gives no text (no field, a field name that cannot be
//       written, a total of a field the detail zone lacks) is told by the dialog hub's message box and the
//       dialog stays open; nothing is handed over.
#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;

namespace lwreports {

enum SheetFieldForm { FieldFormValue = 0, FieldFormPageSubtotal, FieldFormTotal, FieldFormCount };

struct SheetFieldChoice {
    bool main = false;      // a field of the main record ("@@Field"), else of the detail records
    QString field;
    int form = FieldFormValue;
};

class dlgSheetFieldWizard : public QDialog {
public:
    dlgSheetFieldWizard(const QStringList &detailFields, const QStringList &mainFields, QWidget *parent = nullptr);
    // Builds the cell text of a choice, or returns an empty text with the reason; set before the dialog
    // is shown (the preview follows it at once).
    using Builder = std::function<QString(const SheetFieldChoice &choice, QString *error)>;
    void setBuilder(Builder builder);
    std::function<void(const QString &text)> onText;
    void accept() override;

    SheetFieldChoice choice() const;
    QString previewText() const;
    static QString formCaption(int form);

    QComboBox *source() const { return m_source; }
    QComboBox *fields() const { return m_fields; }
    QListWidget *forms() const { return m_forms; }

private:
    void loadFields();
    void refresh();

    QStringList m_detail, m_main;
    Builder m_build;
    QComboBox *m_source = nullptr;
    QComboBox *m_fields = nullptr;
    QListWidget *m_forms = nullptr;
    QLabel *m_preview = nullptr;
};

} // namespace lwreports
