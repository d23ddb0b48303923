#pragma once
// dlgImpBarCode: the import of a list of scanned item codes into the bill editor. The user reads a text,
// CSV or Excel file (.xls or .xlsx) into the preview (one code per row, the first cell of each line), chooses rows
// (all are chosen after reading) and imports: the editor makes one goods line per accepted code and writes
// the refused ones to its scan log (dlgOrder::GridImpMtlByBarCode). The window stays open over the editor
// (window-modal) for the next file.
//
// Threading: UI thread only. Errors: a file that cannot be read is said through the dialog hub and the
//       preview keeps what it held; nothing throws.
#include <QDialog>
#include <QPointer>
#include <QStringList>

class dlgOrder;
class QLabel;
class QLineEdit;

namespace lw::ui {
class FlexGrid;
}

class dlgImpBarCode : public QDialog {
public:
    explicit dlgImpBarCode(dlgOrder *editor);

    // Reads the file into the preview; false (said to the user) when it cannot be read.
    bool LoadFile(const QString &path);
    // The preview from a list of codes, every row chosen.
    void LoadCodes(const QStringList &codes);
    // Hands the chosen rows to the editor; the number of lines made.
    int ImportSelected();
    lw::ui::FlexGrid *grdPreview() const { return m_grid; }
    dlgOrder *Editor() const { return m_editor; }

private:
    void browse();
    void showCount();

    QPointer<dlgOrder> m_editor;
    lw::ui::FlexGrid *m_grid = nullptr;
    QLineEdit *m_txtFile = nullptr;
    QLabel *m_lblCount = nullptr;
};
