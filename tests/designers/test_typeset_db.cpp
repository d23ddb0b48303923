// The code-list editor's writes on a file account set (the same cases run on the server, label pg).
#include "TypeSetDbCases.h"
