#pragma once
// The depreciation calculator of one asset: how long the asset has been in use at a calculation date, its
// rates, the depreciation of the month and of the year, the accumulated depreciation and the net value,
// by one of the textbook methods named by ZJMethod; plus the linked-value setters that keep quantity,
// price, original value, residual rate and residual value consistent with each other.
//
// The schedule of each method is one pure function of (method, original value, residual value, residual
// rate, life, months in use) giving the accumulated depreciation; Calc derives the month's and the year's
// amounts as differences of that schedule, so the accumulated value never falls from one month to the
// next and reaches exactly original - residual at the end of the life.
//
// The sum-of-the-years'-digits and double-declining schedules are the accounting textbook's on purpose,
// not the program's older rules: those took the months already passed off a whole year's weight, charged
// the last two years of double declining without the residual, and wrote an asset without depreciation
// down to its residual value, so that the month charges did not add up to the accumulated value and no
// table an accountant checks against agreed with them. They were replaced, not overlooked.
//
// Pure: no widgets, no database (Serial, in clsZJFSerial.cpp, reads and writes a record set).
// A card with "不计提折旧", no method or an unknown one is charged nothing: every result stays 0 and its
// net value is its original value. A residual value above the original value leaves nothing to charge.
//
// Threading: any thread, one object per caller. Errors: Calc returns false with the reason (a date that
// is no date, a life under half a month) and leaves every result at 0; the setters never fail (a division
// by a zero original value is skipped).
#include <QDateTime>
#include <QString>

class IZJFFields;
class Recordset;

namespace lwzjf {

enum class Method { None, StraightLine, SumOfYears, DoubleDeclining };

// The method of a method name: "平均年限法", "年数总和法", "双倍余额法" / "双倍差额法"; any other name
// (the empty one and "不计提折旧" included) depreciates nothing.
Method MethodOf(const QString &name);

// Months between two dates by their calendar months; the day of the month plays no part.
int MonthsBetween(const QDate &from, const QDate &to);

// The accumulated depreciation after `months` months in use of an asset with original value `origin`,
// residual value `residual` and a life of `lifeYears` years (0 read as 1). Every method depreciates
// towards the residual value (the straight line takes (origin - residual) / months of life a month, also
// when the card's residual rate says otherwise). 0 for months <= 0, Method::None or a residual value at or
// above the original value; never above origin - residual; origin - residual from the last month of the
// life on. A life that rounds to less than one month gives 0.
double Accumulated(Method method, double origin, double residual, double lifeYears, int months);

} // namespace lwzjf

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

    // Moves values between the calculator and the current row of a record set whose columns are named
    // like the fields. Loading reads ID, ZJType, ZJMethod, UseYears, DelFlag, BeginDate, DelDate,
    // OriginValue, EndValue and JRate (a missing or unreadable column leaves its field as it was), then
    // runs Calc (a failure leaves zero results; the reason goes to *why). Saving writes SYYears, SYMonths,
    // CurMonthZJVal, CurVal, LjZjVal and CurYearZJVal into the columns the row has; the caller updates it.
    void Serial(bool load, Recordset &rs, QString *why = nullptr);

    // Moves the five linked values between the calculator and the entry fields: `toFields` false reads
    // the fields the form has (a missing field keeps the calculator's value), true writes them.
    void SerialControls(IZJFFields &fields, bool toFields);

    // Sets the inputs of a calculation (not ZJMethod, DelFlag, DelDate or ID).
    void Init(int zjType, int useYears, const QString &beginDate, double originValue, double endValue, double jRate,
              const QDateTime &calcDate);
    // Computes the results from the inputs at CalcDate. Empty dates become today; a life of 0 becomes 1.
    bool Calc(QString *why = nullptr);
    // The twelve-line summary of the fields as they stand (each line ended by "\r\n").
    QString GetMsg() const;

    void SetOriginValue(double value);
    void SetEndValue(double value);
    void SetJRate(double value);
    void SetAmount(double value);
    void SetPrice(double value);

private:
    void clearResults();
};
