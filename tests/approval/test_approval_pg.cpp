// The approval decisions on the PostgreSQL server: the same cases as on a file account set (label pg).
#define LW_APPROVAL_PG 1
#include "ApprovalCases.h"
