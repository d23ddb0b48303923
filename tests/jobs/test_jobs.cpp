// The automatic jobs on a file account set (the same cases run on the server in the pg tests).
#include "JobCases.h"
