#pragma once
// The bill store's program-wide state put back as a fresh process finds it (for the tests' reset): the
// colour and size dictionaries, the stock-row rebuild and the bill-editor opener the store was given.
// Threading: UI thread. Errors: none.
namespace mdlJxc {

void ResetBillsForTests();

} // namespace mdlJxc
