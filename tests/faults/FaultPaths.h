#pragma once
// The shim preloaded into the fault runs and the child program that runs the users' units of work, as the
// build made them (FaultPaths.cpp).
#include <QString>

namespace lwtest {

QString faultShimPath();
QString faultChildPath();

} // namespace lwtest
