#pragma once
// Program identity: soft id, brand and company words, edition name and the application title.
// Set once at start-up on the UI thread and read everywhere afterwards.
#include <QString>

extern int gSoftID;
extern QString gSoftBrand;
extern QString gSoftCorpName;
extern QString gSoftCorpFolder;
extern QString gSoftParmCaption;
extern int gSoftNoBom;
extern int gSoftEditionFlag;

namespace mdlSoftParm {

// Sets the identity values above and the application title (brand + edition name, no blank).
void InitSoftIdentity();

// The caption of the program's message boxes and of its main window.
QString AppTitle();

} // namespace mdlSoftParm
