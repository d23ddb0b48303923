#pragma once
// The depreciation calculator of one asset: plain public fields and the linked-value setters that keep
// quantity, price, original value, residual rate and residual value consistent with each other. The
// record editor creates one per change of a value field, loads it from the entry fields, applies the
// setter of the changed field and writes the values back. The calculation of depreciation itself is
// added to this class by the depreciation area.
// Pure: no widgets, no database. Threading: any thread, one object per user. Errors: none; a division
// by a zero original value is skipped (the dependent value is left as it was).
#include <QString>

class IZJFFields;

class clsZJF {
public:
    double UseYears = 0;
    int UseMonths = 0;
    int ZJType = 0;
    QString ZJMethod;
    int SYYears = 0;
    int SYMonths = 0;
    double CurYearZJVal = 0;
    double CurMonthZJVal = 0;
    double CurVal = 0;
    double LjZjVal = 0;
    QString BeginDate;
    double OriginValue = 0;
    double EndValue = 0;
    double JRate = 0;
    double YearZJRate = 0;
    double MonthZJRate = 0;
    double SumYear = 0;
    double SumMonhs = 0;
    double Amount = 0;
    double Price = 0;
    bool DelFlag = false;
    QString DelDate;
    QString CalcDate;
    int ID = 0;

    // Moves the five linked values between the calculator and the entry fields: `toFields` false reads
    // the fields the form has (a missing field keeps the calculator's value), true writes them.
    void SerialControls(IZJFFields &fields, bool toFields);

    void SetOriginValue(double value);
    void SetEndValue(double value);
    void SetJRate(double value);
    void SetAmount(double value);
    void SetPrice(double value);
};
