#pragma once
// clsOrder: the header of one bill of any bill type (identity, parties, warehouses, dates, totals, flags
// and approval fields) and its row mapping (Serial) to the header tables, which all share one column set.
//
// The bill type decides the header and line tables (bills/BillTables.h); setting OrderType recomputes
// HasSCD (production bills 4701-4704) and HasCW (vouchers, 5101). YHMoney is the discount derived from
// the two totals, WSFMoney the amount still open, Clone the start of a new bill made from this one.
// Serial moves the members to and from the current row of a record set by lower-cased column name;
// columns the header does not know are left alone. Loading keeps the stored totals as they are.
// The entry-control mapping lives with the bill editor's panel code, not here (no QtWidgets).
// Threading: plain data, UI thread. Errors: Serial skips a column it cannot convert or write and logs the
//       write failures (mdlFile::SaveErrorLog "clsOrder"/"Serial"); nothing throws out of it.
#include <QString>

#include <memory>

class Recordset;

class clsOrder {
public:
    int ID = 0;
    int ObjID = 0;
    QString Code;
    QString RelBillCode;
    QString InDepartMent;
    QString OutDepartMent;
    QString CustomerCode;
    QString Vender;
    QString Customer;
    QString LinkMan;
    QString LinkCall;
    QString CorpAddress;
    QString CorpFax;
    QString HeadShip;
    QString DHDate;
    QString JHDate;
    QString JHAddress;
    double TotalSumHK = 0;
    double TotalPrice = 0;
    double YUSFK = 0;
    double RealSFMoney = 0;
    int FlagE = 0;
    double DJQMoney = 0;
    double SSMoney = 0;
    double QDMoney = 0;
    double SKMoney = 0;
    double BKZFMoney = 0;
    QString JSTypeEx;
    double YSFMoney = 0;
    double YTMoney = 0;
    QString EmpCode;
    QString EmpMan;
    QString BGMan;
    QString YSMan;
    int CheckFlag = 0;
    QString OldCode;
    QString CheckCode;
    QString MoneyType;
    int FlagY = 0;
    int FlagF = 0;
    QString DDState;
    QString Remark;
    QString OrderCaption;
    QString SHType;
    int JHQX = 0;
    QString InCK;
    QString Branch;
    QString OutCK;
    QString SRType;
    QString ZCType;
    QString Custom1, Custom2, Custom3, Custom4, Custom5, Custom6, Custom7, Custom8, Custom9, Custom10;
    QString HTCode;
    QString ProjName;
    QString InAccount;
    QString OutAccount;
    QString FKMode;
    QString SKMode;
    int FKType = 0;
    int SKType = 0;
    int TKType = 0;
    QString FKTypeT;
    QString SKTypeT;
    QString TKTypeT;
    int JSType = 0;
    QString JSState;
    int SFKTimeLimit = 0;
    QString AgioType;
    double Agio = 0;
    double Cess = 0;
    QString ChangeType;
    int InOutType = 0;
    QString InvoiceType;
    int ZZCXType = 0;
    double TotalJF = 0;
    QString MemGrade;
    bool HasRelOrder = false;
    int OperType = 0;
    int FlowID = 0;
    QString AuthStatus;
    QString BillMan;
    QString BillDate;
    QString AuthMan;
    QString AuthDate;
    bool HasSCD = false;
    bool HasCW = false;
    // Extension slots of production bills and vouchers: no part of the program fills them; the mappings
    // skip them while they are empty.
    std::shared_ptr<void> mcSCD;
    std::shared_ptr<void> mCW;

    int OrderType() const { return m_orderType; }
    // Stores the type and recomputes HasSCD and HasCW from it.
    void SetOrderType(int orderType);

    // The discount: TotalSumHK - TotalPrice to 2 decimals (halves to even), negative for a surcharge.
    // A missing undiscounted total (0) is first taken from TotalPrice.
    double YHMoney();
    // Keeps the undiscounted total (or makes it TotalPrice + value when it is 0) and sets TotalPrice to
    // it less the discount.
    void SetYHMoney(double value);
    // Change at a counter check-out: BKZFMoney - SSMoney to 2 decimals.
    double GetZLMoney() const;
    // TotalPrice - YSFMoney - YTMoney - YUSFK.
    double WSFMoney() const;

    // bLoad true: the members from the current row; false: the members into it. The caller positions
    // (or adds) the row before and updates it after; "id" is read, never written.
    void Serial(bool bLoad, Recordset &rs);

    // A new header with the identity, parties, dates, totals after discount and settings of this one;
    // settlement totals, flags and approval state start afresh.
    std::shared_ptr<clsOrder> Clone() const;

private:
    int m_orderType = 0;
    double m_yhMoney = 0;
};
