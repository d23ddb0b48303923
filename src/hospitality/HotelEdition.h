#pragma once
// The steps of the consumption procedures that differ by product code (gSoftID), as one table of data: the
// hotel edition (21), the restaurant edition (22), the entertainment edition (24), the bath and spa editions
// (26, 27, 29) and every other code, among them this program's own (35). Each procedure asks the row of the
// running code instead of testing codes itself, so every branch is reachable from a test.
// Threading: constant data, any thread. Errors: none.
#include <QString>

namespace mdlHotel {

// When a step applies under a code whose rule depends on the bill's object kind (`mlngKDModal`, 1 = the
// object is a hotel room).
enum class HotelWhen { Never, Always, WhenRoomModal, WhenNotRoomModal };

struct HotelEdition {
    int code;                       // product code; 0 = any other code
    // The object's word and table: for hotel rooms (IsHotel 1) and for other objects.
    const char16_t *objName;
    const char16_t *objTable;
    const char16_t *otherObjName;
    const char16_t *otherObjTable;
    int orderAdd;                   // bill type of adding consumption (message 1164)
    int orderCheckout;              // bill type of the checkout (message 1166)
    bool bookingMakesRoom;          // 1163 first sets IsHotel = 1 and the object kind to 1
    bool openSetsDaysAlways;        // 1162 sets days and deposit even when IsHotel is 0
    bool openPriceFromDay;          // 1162 takes PriceDay when the bill is not by the hour
    bool openOffersRelOper;         // 1162 offers "开单后立即增加消费"
    double holdDays;                // 1163: the booking is held until now + holdDays
    bool removeMinConsumeFirst;     // 1164 removes the minimum-spend top-up line before totalling
    bool checkoutMinConsumeCheck;   // 1166 asks when the bill is below the minimum spend
    bool mergeUsesRoomTable;        // 1167, 1168 use "YL_Hotel" as header table when IsHotel is 0
    bool saveForcesRoom;            // saving sets IsHotel = 1
    HotelWhen relOperFromBox;       // saving an opening takes the follow-on option from its check box
    bool detailedRoomChange;        // 1171 names old and new room, type and price in its question
    HotelWhen roomFeeLine;          // opening writes a room-fee line per room
    bool elapsedWithDays;           // GetYYTime counts days
    bool tableLayout;               // GetDetailText uses the restaurant-table layout
};

// The row of a product code (the row of "any other code" for codes without their own).
const HotelEdition &HotelEditionFor(int softId);
// Every row, the row of "any other code" last.
const HotelEdition *HotelEditions(int *count);

// The bill type of a new consumption bill for a stage (1164 or 1166): by the product code, or as for the
// hotel edition when the object is a hotel room (IsHotel non-zero); 0 for any other message.
int GetHotelOrderListID(int msgId, int isHotel, int softId);
// The same for the running program's product code.
int GetHotelOrderListID(int msgId, int isHotel);

// Whether a rule applies for the given object kind.
bool HotelApplies(HotelWhen when, int kdModal);

// The object's word and table for an object of the given kind (IsHotel).
QString HotelObjName(const HotelEdition &e, int isHotel);
QString HotelObjTable(const HotelEdition &e, int isHotel);

}  // namespace mdlHotel
