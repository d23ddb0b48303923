#pragma once
// Declarations shared by the approval files: the final check with a run's cached field definitions.
class Recordset;

namespace mdlDoc {
class AuthRunCache;
namespace detail {
bool finalAuthCheck(int recordType, Recordset &record, AuthRunCache &cache);
} // namespace detail
} // namespace mdlDoc
