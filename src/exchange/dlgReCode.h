#pragma once
// dlgReCode ("重新编码"): the options of the re-coding command of the record lists: which rows (all or the
// selected), which field (Code or BarCode), which rule (a prefix and a running number of a given length;
// Code taken from CodeEx; CodeEx taken from Code), the start number, only empty codes, and whether a
// table of old and new codes is exported afterwards. Every option is remembered under "dlgReCode" and the
// control's name. OK hides the dialog (the caller reads it, then deletes it); Cancel or the close box
// leave mRet at 2.
//
// ObjectReCode: the command itself: the dialog, the rows of the list, the plan of new codes, one
// transaction that writes them, the list's cells brought up to date and the optional export.
//
// Threading: UI thread. Errors: a failed write is logged and told (nothing written); nothing throws.
#include "records/mdlDocRecords.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QWidget;
namespace lw::ui {
class FlexGrid;
}

class dlgReCode : public QDialog {
    Q_OBJECT
public:
    explicit dlgReCode(QWidget *parent = nullptr);
    ~dlgReCode() override;

    int mRet = 2;
    int mlngReCodeType = 0;
    int mlngType = 0;
    int mlngRange = 0;
    int mlngAddType0 = 0;
    int mlngAddTYpe1 = 0;
    double mlngStartNo = 0;
    int mlchkStartNo = 0;
    int mlngReCodeNull = 0;

    QRadioButton *optRange[2] = {};
    QRadioButton *optType[2] = {};
    QRadioButton *optReCodeType[3] = {};
    QCheckBox *chkAddTpye[2] = {};
    QLineEdit *txtPreCode = nullptr;
    QLineEdit *txtCodeLen = nullptr;
    QLineEdit *txtStartNo = nullptr;
    QCheckBox *chkReCodeNull = nullptr;
    QCheckBox *chkStartNo = nullptr;
    QCheckBox *chkRecodeAutoExport = nullptr;
    QCheckBox *chkReCodeGroup = nullptr;

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    // The options as the re-coding rules take them (after OK).
    mdlDoc::ReCodeOptions Options() const;
};

namespace mdlIO {
// The re-coding command on a record list's grid and table. Returns the number of records re-coded, -1 when
// cancelled or refused.
int ObjectReCode(QWidget *window, lw::ui::FlexGrid *grid, const QString &table);
}
