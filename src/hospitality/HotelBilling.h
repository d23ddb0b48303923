#pragma once
// The hotel billing settings (gHotelJFSet, elements 0 to 10): check-in and checkout times that charge a new,
// half or full day, the grace minutes, the hours of an hourly room and the minutes a room stays in cleaning
// after checkout. Kept in the program settings as "HotelJFSet0" ... "HotelJFSet10"; a setting never written
// reads as its default. The texts are checked before they are stored: times as "HH:MM" (00:00 to 23:59),
// minutes and hours as whole numbers of at least 0.
// Threading: UI thread (the settings store). Errors: the check returns the message to show.
#include <QString>
#include <QStringList>

#include <optional>

namespace mdlHotel {

inline constexpr int kHotelJFCount = 11;

// The program-wide list, filled by LoadHotelJFSet (empty texts before).
extern QStringList gHotelJFSet;

// The default of element i ("06:00", "12:00", "18:00", "30", "1", "5", "00:00", "5", "20"; empty for 9 and 10).
QString HotelJFDefault(int index);
// The caption of element i on the billing page (0 to 8).
QString HotelJFCaption(int index);
// The name of its program setting.
QString HotelJFSettingName(int index);
// nullopt when the text is valid for element i, else the message naming the field and the rule.
std::optional<QString> HotelJFCheck(int index, const QString &text);

// Reads the eleven settings into gHotelJFSet (defaults where unset or invalid).
void LoadHotelJFSet();
// The minutes a room stays in cleaning after checkout (element 8; 0 when not a number).
int HotelCleaningMinutes();

}  // namespace mdlHotel
