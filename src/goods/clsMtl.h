#pragma once
// clsMtl: one goods line of a bill, or one goods item of the catalogue and the goods look-ups. It holds the
// item's identity and attributes, the quantity in a base unit and up to two larger units (FZUnit "unit=f1=f2"),
// the price chain (list price OriginPrice x discount Agio = deal price CJPrice; CJPrice x (1 + Cess/100) = the
// price with tax Price) and computes the line's sums. clsMtlSL is a quantity per colour and size.
//
// A goods grid row keeps its line as the row's data object (std::shared_ptr, shared with the caller); Clone is
// the only independent copy. Properties are Name()/SetName(); the setters recompute the dependent prices as a
// user edit expects. Serial moves the line to and from the current row of a record set by lower-cased column
// name: loading puts stored values straight into the backing fields (a stored line reloads as it was saved,
// whatever the column order), saving writes every known column and returns the columns the row refused.
//
// Threading: plain data, UI thread. Errors: the arithmetic that cannot go on (a unit factor that rounds to 0
// or leaves 32 bits, a tax rate of -100) returns an MtlCalcError and leaves what was computed before it;
// Serial logs each refused column (mdlFile::SaveErrorLog "clsMtl"/"Serial") and goes on. Nothing throws.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <memory>

class CalcParmDic;
class Recordset;
struct MtlSerialPlan;

enum class MtlCalcError { None, Overflow, DivisionByZero };

class clsMtl {
public:
    clsMtl();

    QString ParentCode;
    int ParentID = 0;
    int ObjID = 0;
    QString BillCode;
    int PreID = 0;
    int ID = 0;
    int MtlType = 0;
    int RowLevel = 0;
    int OrderNo = 0;
    QString Code;
    QString BarCode;
    QString Color;
    int ColorID = 0;
    QString SizeEx;
    QString PinPai;
    QString SNPre;
    QString SNLen;
    QString FCode;
    QString PosCode;
    QString sName;
    QString name;
    int GroupID = 0;
    QString GroupName;
    QString XHType;
    QString MoneyType;
    QString CodeEx;
    QString Unit;
    double AmountExec = 0;
    double QMAmount = 0;
    double PDAmount = 0;
    double UpAmount = 0;
    double DownAmount = 0;
    double CurCkSumAmount = 0;
    double CurCkPHSumAmount = 0;
    double BuyPrice = 0;
    double CostPrice = 0;
    double SalePrice = 0;
    QString EmpMan;
    double JF = 0;
    QString DefaultCK;
    QString Remark;
    QString Memos;
    int AgioFlag = 0;
    QString Provide;
    QString ProductArea;
    int UseDate = 0;
    double Cess = 0;
    double Price1 = 0;
    double Price2 = 0;
    double PriceNew = 0;
    QString RelBillCode;
    int RelOrderType = 0;
    QString RelBillDate;
    int CustomerID = 0;
    double UnAmountExec = 0;
    int KCFlag = 0;
    int IOType = 0;
    int IsRoom = 0;
    int RateType = 0;
    bool IsSaved = false;
    int TDFlag = 0;
    int CheckFlag = 0;
    QString AuthDate;
    QString AuthMan;
    QString BillMan;
    QString BillDate;
    QString CKName;
    double CusVal1 = 0;
    double CusVal2 = 0;
    double CusVal3 = 0;
    QString CusText1;
    QString CusText2;
    QString CusText3;
    QString CusText4;
    QString CusText5;
    QString XFDate;
    QString XQDate;
    QString SJJHDate;
    double JS = 0;
    int PrintFlag = 0;
    int EditFlag = 0;
    bool IsNeedCalcUnit = false;
    QString CKAmountInfo;
    QString CKPHAmountInfo;
    int StopJS = 0;
    int HourJF = 0;
    int SizeGroupID = 0;
    int ColorGroupID = 0;
    QVariantList mColGCL;
    QVariantList mColGCLSum;
    QString PiHao;
    QString ExpDate;
    QString PiHaoList;
    std::shared_ptr<CalcParmDic> mColPiHao; // the batches in stock (null: not loaded)

    // ---- quantities and units
    double Amount() const { return mAmount; }
    void SetAmount(double v) { mAmount = v; }
    QString FZUnit() const { return mstrFZUnit; }
    // An empty text changes nothing; otherwise stores it and recomputes both factors.
    void SetFZUnit(const QString &text);
    // Factor 1 and 2 from the parts after the first and second "=" (a missing part keeps its factor).
    void CalcUnitXS(const QString &unused = QString());
    double UXS1() const { return mdUXS1; }
    double UXS2() const { return mdUXS2; }
    double UBAmount() const { return mdUBAmount; }
    void SetUBAmount(double v) { mdUBAmount = v; }
    double UAmount1() const { return mdUAmount1; }
    void SetUAmount1(double v) { mdUAmount1 = v; }
    double UAmount2() const { return mdUAmount2; }
    // Stores and joins the three unit quantities into Amount.
    void SetUAmount2(double v);
    double UPrice1() const { return mCJPrice * mdUXS1; }
    void SetUPrice1(double v);
    void SetUPrice2(double v);
    // Amount = UBAmount + UAmount1 x factor 1 + UAmount2 x factor 2, only when FZUnit is set.
    void CalcSumAmount();
    // Splits Amount over unit 2, unit 1 and base units (257 with factors 10/100 gives 2/5/7).
    MtlCalcError CalcFJAmount();
    // Amount / JS (a JS of 0 becomes 1); 0 for goods kind 7.
    double PerJS();
    // The stock-limit warning for warehouse `ck`; sets KCFlag to 1 (above) or -1 (below). Empty inside limits.
    QString GetWarnMsg(const QString &ck);

    // ---- the price chain
    double CJPrice() const { return mCJPrice; }
    void SetCJPrice(double v);
    double OriginPrice() const { return mOriginPrice; }
    void SetOriginPrice(double v);
    double Agio() const { return mAgio; }
    void SetAgio(double v);
    // CJPrice x (1 + Cess/100), computed at each read.
    double Price() const;
    // Stores the price with tax; derives CJPrice from it only while CJPrice is 0.
    MtlCalcError SetPrice(double v);
    // Stores the price with tax and always derives CJPrice from it.
    MtlCalcError UpdatePrice(double v);

    // ---- sums
    double SumHK() const { return OriginPrice() * mAmount; }
    double SumP() const { return mAgio != 0 ? mAmount * Price() : 0.0; }
    void UpdateSumP(double total);
    double SumPEx() const { return SumP() + CusVal1 + CusVal2 + CusVal3; }
    double SumJF() const { return mAmount * JF; }
    double SumYH() const { return (OriginPrice() - Price()) * mAmount; }
    double SumDiffPrice() const { return (PriceNew - Price()) * mAmount; }
    double SumCess() const { return mAmount * mCJPrice * Cess / 100.0; }
    double SumLR() const { return (Price() - CostPrice) * mAmount; }
    double SumLRRate() const { return CostPrice != 0 ? (Price() - CostPrice) * 100.0 / CostPrice : 0.0; }
    double SumCost() const { return mAmount * CostPrice; }

    // A copy of the line's goods, quantity, prices and texts (not its stock figures, source link or flags).
    std::shared_ptr<clsMtl> Clone() const;
    // load: the current row into the line; otherwise the line into the current row. Returns the names of the
    // columns that failed (each logged); the caller decides whether a save with refused columns may stand.
    QStringList Serial(bool load, Recordset &rs);
    // The same with the columns of the record set matched once (SerialPlan), for the rows of one set.
    QStringList Serial(bool load, Recordset &rs, const MtlSerialPlan &plan);
    static std::shared_ptr<const MtlSerialPlan> SerialPlan(Recordset &rs);
    // Code, name and "价格:" sale price on three lines.
    QString GetCellText() const;

private:
    friend struct MtlColumnAccess;

    double mAmount = 0;
    mutable double mPriceTax = 0;
    double mOriginPrice = 0;
    double mCJPrice = 0;
    double mAgio = 0;
    QString mstrFZUnit;
    double mdUBAmount = 0;
    double mdUAmount1 = 0;
    double mdUXS1 = 0;
    double mdUAmount2 = 0;
    double mdUXS2 = 0;
};

// A quantity of a goods line per colour and size.
class clsMtlSL {
public:
    QString BillCode;
    QString CLCode;
    int ObjID = 0;
    int SizeID = 0;
    int ColorID = 0;
    double SL = 0;

    // "<ColorID>_<SizeID>".
    QString Key() const { return QString::number(ColorID) + QLatin1Char('_') + QString::number(SizeID); }
};
