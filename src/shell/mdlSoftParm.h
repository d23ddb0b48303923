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

namespace mdlSoftParm {

// The program's own version numbers (as the build declares them).
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 0;

// "major.minor.revision" in decimal without leading zeros.
QString VersionText(int major = kVersionMajor, int minor = kVersionMinor, int revision = kVersionRevision);

} // namespace mdlSoftParm
