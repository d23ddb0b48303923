// The code-list editor's writes on the PostgreSQL server: the same cases as on a file account set (label pg).
#define LW_TYPESET_PG 1
#include "TypeSetDbCases.h"
