#pragma once
// clsHotel: one consumption object of the front desk (a hotel room, an entertainment room, a restaurant table
// or a hand tag) with the state and money of its open bill and the data of its guest.
//
// Role: a value type. Serial moves it to and from the current row of a record set by lower-cased column name
//       (the column map `HotelColumns()` says which fields each direction moves, and the save rules fill the
//       dates a new bill row needs); Clone makes the working copy the bill editor edits. The money members
//       (`SSMoney`, `GetZLMoney`, `YHMoney`) are computed from the fields on every read. The texts of the
//       object map (`GetStrState`, `GetYYTime`, `GetCellText`, `GetDetailText`) are built here too.
//       Dates are kept as text in the stored form "yyyy-MM-dd HH:mm:ss" (lwconv::dateText).
// Threading: plain data, any thread; GetChildCodeList without a source reads gDbAdo (UI thread).
// Errors: Serial skips a field or column that does not convert or that the row refuses and goes on (the
//       caller sees the row as far as it could be written). The time texts treat an unreadable BeginDate as
//       "no time passed" (empty text, not over time) instead of failing the whole tool tip.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class Recordset;
namespace lw::ui {
class FlexGrid;
}

// Object states of a room, table or hand tag.
namespace HotelState {
constexpr int Available = 0;  // 可供
constexpr int Open = 1;       // 开单
constexpr int Reserved = 2;   // 预订
constexpr int Cleaning = 3;   // 清洁
constexpr int Repair = 4;     // 维修
constexpr int Held = 5;       // 保留
constexpr int OutOfUse = 6;   // 停用
}  // namespace HotelState

// A number as the desk shows and writes it: no thousands separator, no trailing zeros, at most 15
// significant digits, "." as decimal point (88.0 -> "88", 12.50 -> "12.5", 0.1 + 0.2 -> "0.3").
QString HotelNumText(double value);

// The codes of the objects merged under an object (its `ID`) read from a view; nullopt when the query
// failed. The default source reads gDbAdo.
using HotelChildSource = std::function<std::optional<QStringList>(const QString &view, int parentId)>;

// Held by a shared_ptr where a grid row keeps it (SerialGridRow), so the row holds the record itself.
class clsHotel : public std::enable_shared_from_this<clsHotel> {
public:
    clsHotel() = default;

    int ID = 0;
    int OrderType = 0;
    int ObjID = 0;
    int OrderNo = 0;
    int ParentID = 0;
    QString ParentCode;
    QString BillCode;
    QString Code;
    QString name;
    QString GroupName;
    int State = 0;
    QString RoomTel;
    QString GateKeyCode;
    QString Address;
    int ForeColor = 0;
    QString BackColor;
    QString BeginDate;
    QString EndDate;
    int YZDays = 1;
    int XZDays = 0;
    QString YDLKDate;
    QString BillMan;
    QString BillDate;
    QString RemainTimes;
    QString RZState;
    int AutoCancel = 0;
    QString OutDepartMent;
    QString InDepartMent;
    QString Remark;
    int FlagF = 0;
    double ZLMoney = 0;
    QString EmpMan;
    QString OrderCaption;
    double MinConsume = 0;
    double MaxMans = 0;
    double PriceDay = 0;
    double PriceHalf = 0;
    double PriceHour = 0;
    double PriceYJ = 0;
    double OriginPrice = 0;
    double Price = 0;
    int AmountBed = 0;
    int CanHourJF = 0;
    double TotalSumHK = 0;
    double TotalPrice = 0;
    QString InvoiceFlag;
    double YJMoney = 0;
    double DJQMoney = 0;
    mutable double mSSMoney = 0;
    double QDMoney = 0;
    double SKMoney = 0;
    double mYHMoney = 0;
    double BKZFMoney = 0;
    QString JSState;
    int mbTYJ = 0;
    int HourJF = 0;
    QString SKMode;
    QString FKMode;
    QString Sex;
    QString CusSource;
    QString CusType;
    QString CusGrade;
    QString CusArea;
    QString Grade;
    QString CustomerCode;
    QString Customer;
    QString CorpName;
    int CusCount = 1;
    QString CusAddress;
    QString Tel;
    QString IDClass;
    QString IDNumber;
    QString IDCard;
    QString AgioType;
    double Agio = 1;
    double Cess = 0;
    QString ChangeType;
    int InOutType = 0;
    QString InvoiceType;
    int ZZCXType = 0;
    double TotalJF = 0;
    QString InCK;
    QString OutCK;
    QString InAccount;
    QString OutAccount;
    int RateType = 0;
    int IsHotel = 0;
    int FJCount = 0;
    bool IsKTV = false;
    QString Custom1;
    QString Custom2;
    QString Custom3;
    QString Custom4;
    QString Custom5;
    double GZMoney = 0;

    // --- money ---
    // The discount: |TotalSumHK - TotalPrice| to 2 decimals (halves to even).
    double YHMoney() const;
    // Keeps v and sets TotalPrice = TotalSumHK - v.
    void SetYHMoney(double v);
    // The amount to collect by JSState (see the table in the source); keeps the unrounded value in mSSMoney.
    double SSMoney() const;
    // The change: BKZFMoney - SSMoney to 2 decimals; negative when the guest handed over too little.
    double GetZLMoney() const;
    // The standard price in force (PriceHour when billed by the hour, else PriceDay), kept in OriginPrice.
    double GetOriginPrice();
    // Price = Agio (1 when 0) times GetOriginPrice.
    void UpdatePrice();
    // BillCode = Code + "yyMMddHHmmss" of now.
    QString GenNewBillCode(const QDateTime &now = QDateTime());
    // Days since BeginDate as a number text; empty when BeginDate is no date.
    QString HasXHSJ(const QDateTime &now = QDateTime()) const;

    // --- rows ---
    // bLoad true reads the fields from the current row of rs, false writes them into it (save rules and
    // defaults included); `now` stands for the current date and time (tests pass a fixed one). Returns the
    // columns passed over because the row refused them or their value did not convert.
    QStringList Serial(bool bLoad, Recordset &rs, const QDateTime &now = QDateTime());
    // The working copy the bill editor edits (CusArea included).
    clsHotel Clone() const;
    // bLoad true fills the cells of `row` from the record by column key (HotelGridText; hidden columns too) and
    // attaches the record to the row: the record itself when a shared_ptr holds it, else a copy. bLoad false
    // reads the cells back (HotelGridRead) and leaves the row's object alone; a cell whose key takes a strict
    // number and holds none throws std::invalid_argument, the columns before it read. (clsHotelGrid.cpp: the
    // widget side of the record, apart from its plain part.)
    void SerialGridRow(bool bLoad, lw::ui::FlexGrid &grid, int row);

    // --- texts ---
    QString GetStrState() const;
    // The time used since BeginDate ("26小时5分"; with lType 21 "1天2小时5分"); empty when less than a
    // minute. An empty BeginDate becomes now first.
    QString GetYYTime(int lType, const QDateTime &now = QDateTime());
    bool IsOverTime(const QDateTime &now = QDateTime()) const;
    // Lines separated by a carriage return.
    QString GetCellText(int lShowState) const;
    QString GetDetailText(int lType, const HotelChildSource &children = {}, const QDateTime &now = QDateTime());
    // The codes merged under this object, six to a line; sets FJCount. Empty text, FJCount unchanged, when
    // the query fails.
    QString GetChildCodeList(const HotelChildSource &children = {});
};

// The list text of GetChildCodeList from the codes: "a,b,c", a carriage return after every sixth code.
QString HotelChildCodeText(const QStringList &codes);

// The payment check of a checkout: true when the guest pays less than the amount to collect. In the state
// "挂账" the amount put on account is already left out of SSMoney, so it is not counted a second time.
bool HotelPaymentShort(const clsHotel &hotel);

// --- the column map of Serial ---
enum class HotelMove { Both, Read, Write, None };
struct HotelColumn {
    const char *key;  // lower-case column name
    std::variant<int clsHotel::*, double clsHotel::*, QString clsHotel::*, bool clsHotel::*> member;
    HotelMove move;
};
// Every field of the record with its direction (write-only computed columns are not in it).
const std::vector<HotelColumn> &HotelColumns();
// The entry of a lower-case key, nullptr when none.
const HotelColumn *FindHotelColumn(const QString &key);

// Whole clock minutes from `from` to `to` (seconds ignored), negative when `to` is earlier.
qint64 HotelMinuteBoundaries(const QDateTime &from, const QDateTime &to);
