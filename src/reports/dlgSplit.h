#pragma once
// 资产拆分: the modal dialog that splits an asset card of several units into smaller cards. "预生成"
// proposes the pieces (the number typed), the grid lets the user change them (a changed quantity, price or
// residual rate recomputes the piece's value and residual value), "确定" writes the new cards in place of
// the old one (mdlRptSplit.h holds the rules and the guards).
// Threading: UI thread. Errors: every refusal and failure is shown in a message box; mRet stays 0.
#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class Recordset;
namespace lw::ui {
class FlexGrid;
}

class dlgSplit : public QDialog {
public:
    explicit dlgSplit(QWidget *parent = nullptr);
    ~dlgSplit() override;

    int mRet = 0; // 1 after a successful save

    // The asset's record set (its current row) and the grid type of the caller's list (for the description).
    void Init(const std::shared_ptr<Recordset> &asset, int gridType);
    // Proposes `pieces` pieces and shows them; returns the message shown.
    QString SplitEquip(int assetId, int pieces);
    // Writes the new cards; true when saved (the dialog then closes).
    bool SaveProp();
    void tbrTop_ButtonClick(const QString &key);

    lw::ui::FlexGrid *grdPage = nullptr;
    QLineEdit *txtAmount = nullptr;
    QLabel *lblMsg = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void onAfterEdit(int row, int col);
    int m_assetId = 0;
};
