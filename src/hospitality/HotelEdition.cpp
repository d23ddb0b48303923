/*
 * Holds one constant row per product code and answers lookups on it. HotelEditionFor picks the row
 * of a code, and GetHotelOrderListID maps a stage message to that row's bill type. HotelApplies
 * resolves a HotelWhen against the object kind. HotelObjName and HotelObjTable pick the room's or
 * the other object's word and table.
 */
#include "hospitality/HotelEdition.h"

#include "core/mdlSoftIdentity.h"

#include <iterator>

namespace mdlHotel {

namespace {

using W = HotelWhen;

// clang-format off
const HotelEdition kEditions[] = {
//   code  objects: room             other                 1164  1166  book   days   dayPr  relOp  hold  minDel minChk merge  force  relOperFromBox        change  roomFee               days   table
    {21, u"房间", u"Hotel",  u"房间", u"Hotel",    2103, 2105, false, true,  true,  false, 1.2,  true,  true,  false, true,  W::Never,             true,  W::Always,           true,  false},
    {22, u"餐桌", u"CY_Table", u"餐桌", u"CY_Table", 2203, 2205, false, false, false, true,  0.02, true,  true,  false, false, W::Always,            false, W::Never,            false, true },
    {24, u"房间", u"Hotel",  u"房间", u"YL_Hotel", 2403, 2405, false, false, false, true,  0.02, true,  true,  true,  false, W::Always,            false, W::Always,           false, false},
    {26, u"房间", u"Hotel",  u"手牌", u"YL_SP",    2603, 2605, true,  false, false, true,  0.02, false, false, false, false, W::Never,             false, W::WhenRoomModal,    false, false},
    {27, u"房间", u"Hotel",  u"手牌", u"YL_SP",    2603, 2605, true,  false, false, true,  0.02, false, false, false, false, W::Never,             false, W::WhenRoomModal,    false, false},
    {29, u"房间", u"Hotel",  u"手牌", u"YL_SP",    2603, 2605, true,  false, false, true,  1.2,  false, true,  false, false, W::WhenNotRoomModal,  true,  W::WhenRoomModal,    false, false},
    {0,  u"房间", u"Hotel",  u"手牌", u"YL_SP",    2603, 2605, false, false, false, false, 0.02, false, false, false, false, W::Never,             false, W::Never,            false, false},
};
// clang-format on

}  // namespace

const HotelEdition &HotelEditionFor(int softId)
{
    for (const auto &e : kEditions) {
        if (e.code == softId)
            return e;
    }
    // Codes without a row, and code 0 itself, fall to the last row. The code-0 row has to stay
    // last, since both this fallback and the order HotelEditions reports depend on it.
    return kEditions[std::size(kEditions) - 1];
}

const HotelEdition *HotelEditions(int *count)
{
    if (count)
        *count = int(std::size(kEditions));
    return kEditions;
}

int GetHotelOrderListID(int msgId, int isHotel, int softId)
{
    // Any non-zero isHotel takes the hotel edition's row: with softId 26, message 1164 gives 2103
    // for a room and 2603 otherwise.
    const HotelEdition &e = HotelEditionFor(isHotel != 0 ? 21 : softId);
    if (msgId == 1164)
        return e.orderAdd;
    if (msgId == 1166)
        return e.orderCheckout;
    // Messages other than 1164 and 1166 have no bill type here.
    return 0;
}

int GetHotelOrderListID(int msgId, int isHotel)
{
    return GetHotelOrderListID(msgId, isHotel, gSoftID);
}

bool HotelApplies(HotelWhen when, int kdModal)
{
    switch (when) {
    case HotelWhen::Never:
        return false;
    case HotelWhen::Always:
        return true;
    case HotelWhen::WhenRoomModal:
        return kdModal != 0;
    case HotelWhen::WhenNotRoomModal:
        return kdModal == 0;
    }
    return false;
}

QString HotelObjName(const HotelEdition &e, int isHotel)
{
    // Only isHotel 1 picks the room word. Any other value, 2 included, picks the other object's
    // word, whereas GetHotelOrderListID treats every non-zero value as a room.
    return QString::fromUtf16(isHotel == 1 ? e.objName : e.otherObjName);
}

QString HotelObjTable(const HotelEdition &e, int isHotel)
{
    return QString::fromUtf16(isHotel == 1 ? e.objTable : e.otherObjTable);
}

}  // namespace mdlHotel
