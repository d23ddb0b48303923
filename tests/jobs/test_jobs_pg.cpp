// The automatic jobs on the PostgreSQL server: the same cases as on a file account set. Built into the
// pg_server program (label pg).
#define LW_JOBS_PG 1
#include "JobCases.h"
