#pragma once
// Small value types of the grid control: errors, enumerations with their legacy codes, the per-row data
// value and the twips helpers.
// Threading: UI thread only (plain values, no shared state besides the screen's DPI).
// Errors: an index outside the grid throws FlexIndexError; a file that cannot be read or written throws
// FlexIoError. Nothing else throws.
#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <variant>

namespace lw::ui {

// A row or column index outside the grid, or a null node used as a node. Callers that skip such statements
// one by one wrap them in skipIndexError().
struct FlexIndexError : std::out_of_range {
    using std::out_of_range::out_of_range;
};

// A grid file that cannot be read or written (missing, locked, not the expected format).
struct FlexIoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs one statement and swallows an index error; returns whether the statement ran to its end.
template <class F>
bool skipIndexError(F &&statement)
{
    try {
        statement();
        return true;
    } catch (const FlexIndexError &) {
        return false;
    }
}

// Cell properties readable and writable over a range (the legacy setting numbers).
enum class FlexCellProp {
    Text = 0,
    Picture = 3,
    PictureAlignment = 4,
    BackColor = 6,
    ForeColor = 7,
    FontSize = 12,
    FontBold = 13,
    Data = 20,
};

// Relations between outline nodes.
enum class FlexNodeRelation {
    Parent = 1,
    FirstChild = 2,
    LastChild = 3,
    FirstSibling = 4,
    LastSibling = 5,
    NextSibling = 6,
    PreviousSibling = 7,
};

// Moves of a node (with its subtree) among its siblings.
enum class FlexNodeMove { Up = 2, Down = 3, First = 4, Last = 5 };

// Cell merging modes.
enum class FlexMerge { Never = 0, DataRestrictColumns = 3, FixedOnly = 5 };

// Selection modes.
enum class FlexSelectionMode { Free = 0, ByRow = 1, ListBox = 3 };

// Grid file kinds of saveGrid/loadGrid.
enum class FlexFileKind { Csv = 3, Excel = 6 };

// Column data types (legacy codes; 0 automatic).
namespace FlexType {
constexpr int Auto = 0;
constexpr int Short = 2;
constexpr int Long = 3;
constexpr int Single = 4;
constexpr int Double = 5;
constexpr int Currency = 6;
constexpr int Date = 7;
constexpr int String = 8;
constexpr int Boolean = 11;
}

// Legacy colour values: BGR numbers, or 0x800000nn for a system colour.
namespace FlexColor {
constexpr quint32 Window = 0x80000005u;      // window background (item view base)
constexpr quint32 WindowText = 0x80000008u;
constexpr quint32 ButtonFace = 0x8000000Fu;
constexpr quint32 ButtonShadow = 0x80000010u;
constexpr quint32 InfoBackground = 0x80000018u; // tooltip background
constexpr quint32 Red = 0x000000FFu;
}

// The value a row carries besides its cells: nothing, a number (a record id, a mark), a text, or a shared
// object (a goods line, a fee line). An object is held by reference: every copy of the value shares it, and
// it is released when the last holder (usually the row) goes.
class FlexRowData {
public:
    FlexRowData() = default;
    static FlexRowData fromNumber(double n)
    {
        FlexRowData d;
        d.m_v = n;
        return d;
    }
    static FlexRowData fromText(const QString &t)
    {
        FlexRowData d;
        d.m_v = t;
        return d;
    }
    template <class T>
    static FlexRowData fromObject(std::shared_ptr<T> object)
    {
        FlexRowData d;
        if (object)
            d.m_v = Object{std::static_pointer_cast<void>(std::move(object)), &typeid(T)};
        return d;
    }

    bool isEmpty() const { return std::holds_alternative<std::monostate>(m_v); }
    bool isNumber() const { return std::holds_alternative<double>(m_v); }
    bool isText() const { return std::holds_alternative<QString>(m_v); }
    bool isObject() const { return std::holds_alternative<Object>(m_v); }

    // The number held; a text gives its leading number, an object or nothing gives 0.
    double number() const;
    // The text held; a number gives its text form, an object or nothing gives "".
    QString text() const;
    // The object when it is of type T, else nullptr.
    template <class T>
    std::shared_ptr<T> object() const
    {
        if (const Object *o = std::get_if<Object>(&m_v); o && *o->type == typeid(T))
            return std::static_pointer_cast<T>(o->ptr);
        return nullptr;
    }
    // Number of holders of the object (0 when none is held); lets tests see that rows release objects.
    long objectUseCount() const
    {
        const Object *o = std::get_if<Object>(&m_v);
        return o ? o->ptr.use_count() : 0;
    }

    bool operator==(const FlexRowData &other) const;

private:
    struct Object {
        std::shared_ptr<void> ptr;
        const std::type_info *type = nullptr;
    };
    std::variant<std::monostate, double, QString, Object> m_v;
};

// Twips (1/1440 inch) of the compatibility API against pixels, at the screen's logical DPI
// (15 twips per pixel at 96 dpi).
namespace FlexTwips {
double perPixelX();
double perPixelY();
int toPixelsX(int twips);
int toPixelsY(int twips);
int fromPixelsX(int pixels);
int fromPixelsY(int pixels);
}

} // namespace lw::ui
