#pragma once
// popBillCode: the small modal code list shown under a cell or text box. It holds one list grid
// (grdPage) that the caller lays out and fills; Enter or a double click chooses the current row
// (ModalResult 1), Esc or closing the window leaves without a choice (ModalResult 2). With IsDblClick
// false a left mouse press chooses at once. Choosing or leaving hides the window, which ends exec().
// Threading: UI thread only. Errors: none reach the caller.
#include <QDialog>

namespace lw::ui {
class FlexGrid;
}

namespace mdlGridEx {

class popBillCode : public QDialog {
    Q_OBJECT
public:
    explicit popBillCode(QWidget *parent = nullptr);

    int ModalResult = 2;
    bool IsDblClick = true;
    lw::ui::FlexGrid *grdPage = nullptr;

    // A key typed while the window or its list has the focus (13 Enter, 27 Esc; others do nothing).
    void KeyPress(int keyAscii);
    void grdPage_DblClick();
    void grdPage_MouseDown(int button);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void finish(int result);
};

} // namespace mdlGridEx
