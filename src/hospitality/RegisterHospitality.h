#pragma once
// What the hotel and catering consumption plugs in: the consumption desk (window request "dlgOrderMng", the
// target of command 1712 in the dispatcher, and command 1712 of the tool bars), the billing page "计费设置" of the system settings dialog, and the reading of the
// billing settings when an account set opens. Called once by registerSubsystems() before the main window
// loads.
// Threading: UI thread, at start-up. Errors: none at registration.
namespace mdlHotel {
void registerHospitality();
}
