#pragma once
// What a running spreadsheet program would offer beside the files: here there is none. Workbooks are read
// and written directly as files (XlsxReader, XlsxWriter), so nothing is started, attached to or driven, and
// the services that only a running program has answer that they did nothing.
// Threading: any thread. Errors: none.

namespace lwoffice {

// Asking a spreadsheet program that runs but is not reachable yet to make itself reachable. No program is
// ever talked to here, so there is nothing to ask: false, nothing done.
inline bool registerRunningSpreadsheet()
{
    return false;
}

} // namespace lwoffice
