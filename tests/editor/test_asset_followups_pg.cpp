// The asset follow-ups of a record save and the asset roll-ups on the PostgreSQL server: the same cases as
// on a file account set. Built into the pg_server program (label pg).
#define LW_FOLLOWUPS_PG 1
#include "AssetFollowUpCases.h"
