// The asset follow-ups of a record save and the asset roll-ups on a file account set (the cases are shared
// with the server tests).
#include "AssetFollowUpCases.h"
