#pragma once
// dlgSheetQuery: the template designer's database wizard. The user picks a table or view of the
// account set and ticks fields (the SELECT is written for them) or types the query, and sees its
// first rows before it goes into the template. Opened window-modal with open(); onQuery receives the
// query (empty: the template has none) when the user confirms.
// Threading: UI thread. Errors: a query that is not one read-only SELECT, or that fails, is told in
//       the dialog's status line (preview) or by the dialog hub's message box (confirm), and the dialog
//       stays open; nothing is handed over.
#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;
class Quarrydb11;

namespace lwreports {

class dlgSheetQuery : public QDialog {
public:
    // Rows the preview shows at most.
    static constexpr int kPreviewRows = 20;

    dlgSheetQuery(std::shared_ptr<Quarrydb11> db, const QString &query, QWidget *parent = nullptr);
    std::function<void(const QString &query)> onQuery;
    void accept() override;

    // Writes the SELECT of the chosen table and ticked fields into the query box.
    void buildFromChoice();
    // Runs the query box's text and shows its first rows; false (reason in the status) on failure.
    bool preview();

    QComboBox *tables() const { return m_tables; }
    QListWidget *fields() const { return m_fields; }
    QPlainTextEdit *queryEdit() const { return m_query; }
    QTableWidget *previewTable() const { return m_preview; }
    QString statusText() const;

private:
    void loadFields();

    std::shared_ptr<Quarrydb11> m_db;
    QComboBox *m_tables = nullptr;
    QListWidget *m_fields = nullptr;
    QPlainTextEdit *m_query = nullptr;
    QTableWidget *m_preview = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace lwreports
