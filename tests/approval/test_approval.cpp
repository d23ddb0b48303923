// The approval decisions on a file account set (the same cases run on the server in test_approval_pg.cpp).
#include "ApprovalCases.h"
