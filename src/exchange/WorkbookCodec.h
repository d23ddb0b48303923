#pragma once
// The grids' workbook codec: FlexGrid::saveGrid writes .xlsx through the office layer's stream writer and
// FlexGrid::loadGrid reads .xlsx (minizip + QXmlStreamReader) and .xls (FreeXL), chosen by the file's
// content rather than its name. InstallWorkbookCodec is called once by registerExchange().
//
// A workbook export that wants a look of its own (column widths, a row height, bold header rows) sets it
// for the duration of one saveGrid with ScopedWorkbookLook; without one the sheet is written plain.
// Either way every cell keeps what the grid shows it with: a number its column's number format (the money
// decimals included), a date a date format, and the rows of a shown total grid come last.
//
// Threading: UI thread. Errors: the codec throws lw::ui::FlexIoError with the reason for the user.
#include <QString>

#include <vector>

namespace lwexchange {

struct WorkbookWriteLook {
    std::vector<double> colWidthsPx;   // per written column
    double rowHeightPt = 0;
    int headerRows = 0;
    bool fill = false;
    // The heading of the row-number column where the grid leaves it blank (empty: left blank).
    QString rowNumberHeading;
};

class ScopedWorkbookLook {
public:
    explicit ScopedWorkbookLook(const WorkbookWriteLook &look);
    ~ScopedWorkbookLook();
    ScopedWorkbookLook(const ScopedWorkbookLook &) = delete;
    ScopedWorkbookLook &operator=(const ScopedWorkbookLook &) = delete;

private:
    bool m_had = false;
    WorkbookWriteLook m_previous;
};

void InstallWorkbookCodec();

// Whether a file is an .xls (OLE compound file) by its first bytes; an .xlsx is a zip package.
bool IsOleFile(const QString &path);

} // namespace lwexchange
