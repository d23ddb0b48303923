#include "core/mdlJxc.h"

namespace mdlJxc {

std::function<bool(int, QList<TextColumn> *)> gGridLayoutLookup;

} // namespace mdlJxc
