#pragma once
// dlgPrice "材料单价": works out the price of one goods line on a copy of it (Init clones the caller's line):
// list price, discount ratio, deal price and price with tax, each recomputed from the box the user changed,
// with the quantity, tax rate, goods amount, tax and total shown alongside. The caller reads mRet (1 OK,
// 2 cancelled) and, after OK, takes mcMtl into the grid row in place of the row's line.
//
// PriceEdit is the dialog's controller without widgets: the box texts of the line and the applying of one
// edited box. The dialog keeps the placement under its name.
// Threading: UI thread only. Errors: an edit that cannot be applied (a price with tax at a tax rate of -100,
// a number too large) is refused: the box takes back its previous text, the dialog says why in one line under
// the boxes and stays usable.
#include <QDialog>
#include <QHash>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class clsMtl;

namespace mdlMtl {

class PriceEdit {
public:
    enum Box { Name, Unit, Amount, OriginPrice, Agio, CJPrice, Cess, Price, HK, SumCess, SumP };
    static constexpr int kBoxCount = 11;

    explicit PriceEdit(std::shared_ptr<clsMtl> line) : m_line(std::move(line)) {}
    clsMtl &line() { return *m_line; }
    std::shared_ptr<clsMtl> lineObject() const { return m_line; }

    // The text every box shows for the line as it stands (display rounding of each box).
    QString text(Box box) const;
    static bool editable(Box box);
    // Applies the text of an editable box to the line; empty when applied, else why not (the line is then
    // exactly as before). Text that is no number applies 0; thousands separators are read.
    QString apply(Box box, const QString &text);

private:
    std::shared_ptr<clsMtl> m_line;
};

class dlgPrice : public QDialog {
    Q_OBJECT
public:
    explicit dlgPrice(QWidget *parent = nullptr);

    int mRet = 2;
    int mlngOperType = 0;
    std::shared_ptr<clsMtl> mcMtl;

    // Edits a copy of `line`.
    void Init(const clsMtl &line);
    QLineEdit *box(PriceEdit::Box b) const { return m_boxes[b]; }
    QLabel *noteLabel() const { return m_note; }
    // The validate step of an editable box: applies its text, then fills every box again. False when the
    // edit was refused (the note says why).
    bool ValidateBox(PriceEdit::Box b);

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();

    std::unique_ptr<PriceEdit> m_edit;
    QLineEdit *m_boxes[PriceEdit::kBoxCount] = {};
    QHash<QObject *, PriceEdit::Box> m_boxOf;
    QLabel *m_note = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace mdlMtl
