// The only source of the fault tests compiled with the build's file names of the shim and the child program
// (LW_FAULT_SHIM, LW_FAULT_CHILD): every other one stays the same wherever the checkout lies, so the compiler
// cache reuses its compilation for a checkout in another folder.
#include "FaultPaths.h"

namespace lwtest {

QString faultShimPath()
{
    return QStringLiteral(LW_FAULT_SHIM);
}

QString faultChildPath()
{
    return QStringLiteral(LW_FAULT_CHILD);
}

} // namespace lwtest
