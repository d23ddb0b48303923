// FlexGrid: grid files (comma-separated text, workbooks through the installed codec), the footer link of
// total grids, and the clipboard.
#include "FlexGrid.h"

#include "FlexEditors.h"
#include "FlexCsv.h"
#include "FlexGridView.h"
#include "FlexStore.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollBar>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace lw::ui {

using detail::FlexRow;
namespace RowFlag = detail::RowFlag;

namespace {

FlexWorkbookCodec &flexIoCodec()
{
    // One codec is shared by every grid in the process. setWorkbookCodec replaces it for all of
    // them.
    static FlexWorkbookCodec codec;
    return codec;
}

QString flexIoCsvField(const QString &s)
{
    bool quote = false;
    for (QChar ch : s) {
        // A field is quoted only when it holds a comma, quote or line break. Quotes inside are
        // doubled, so a"b becomes "a""b".
        if (ch == u',' || ch == u'"' || ch == u'\r' || ch == u'\n') {
            quote = true;
            break;
        }
    }
    if (!quote)
        return s;
    QString out = s;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

// Whether a text would be guarded: quotes, then a character that starts a formula, and no plain number.
bool flexCsvNeedsGuard(QStringView text)
{
    qsizetype i = 0;
    // Leading apostrophes are skipped. A text made only of apostrophes is not guarded.
    while (i < text.size() && text.at(i) == u'\'')
        ++i;
    if (i >= text.size())
        return false;
    const QChar first = text.at(i);
    if (first != u'=' && first != u'+' && first != u'-' && first != u'@' && first != u'\t' && first != u'\r')
        return false;
    // A formula character after existing apostrophes is always guarded. So '=1 is saved as ''=1
    // and loads back as '=1.
    if (i > 0)
        return true;
    static const QRegularExpression plainNumber(QStringLiteral("^[+-](\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    // A signed plain number such as -12.5 or +3e4 stays unguarded, while =SUM(A1) or a lone -
    // gains an apostrophe.
    return !plainNumber.match(text.toString()).hasMatch();
}

} // namespace

QString flexCsvGuard(const QString &text)
{
    return flexCsvNeedsGuard(text) ? u'\'' + text : text;
}

QString flexCsvUnguard(const QString &field)
{
    // Exactly one apostrophe is removed, and only when the rest would itself be guarded. So 'abc
    // loads unchanged.
    return field.startsWith(u'\'') && flexCsvNeedsGuard(QStringView(field).mid(1)) ? field.mid(1) : field;
}

QList<QStringList> flexParseCsv(QStringView text, QChar separator)
{
    QList<QStringList> rows;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Each record becomes one list of fields. A final line break adds no empty record, and empty
    // text gives no rows.
    while (i < n) {
        qsizetype e = text.indexOf(u'\n', i);
        if (e < 0)
            e = n;
        QStringView line = text.mid(i, e - i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.contains(u'"') && !line.contains(u'\r')) {
            // The common record (a long export is nearly all of them): one line without quotes, split at once.
            QStringList row;
            qsizetype start = 0;
            for (;;) {
                const qsizetype comma = line.indexOf(separator, start);
                if (comma < 0) {
                    row.append(line.mid(start).toString());
                    break;
                }
                row.append(line.mid(start, comma - start).toString());
                start = comma + 1;
            }
            for (QString &field : row)
                field = flexCsvUnguard(field);
            rows.append(row);
            // This skips the line feed that ended the record.
            i = e + 1;
            continue;
        }
        // A record with quotes (its fields may hold commas, quotes and line breaks, so it may run over several
        // lines) or with a lone carriage return: read character by character to its end.
        QStringList row;
        QString field;
        bool inQuotes = false;
        bool started = false;
        for (; i < n; ++i) {
            const QChar ch = text.at(i);
            if (inQuotes) {
                if (ch == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        field += u'"';
                        ++i;
                    } else {
                        inQuotes = false;
                    }
                } else {
                    field += ch;
                }
                continue;
            }
            // A quote opens a quoted field only at the field's start. A quote later in an unquoted
            // field is kept as text.
            if (ch == u'"' && !started) {
                inQuotes = true;
                started = true;
            } else if (ch == separator) {
                row.append(field);
                field.clear();
                started = false;
            } else if (ch == u'\r' || ch == u'\n') {
                // Outside quotes a line feed, a carriage return, or the pair together ends the
                // record. i is left on the next record's first character.
                if (ch == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                    ++i;
                ++i;
                break;
            } else {
                field += ch;
                started = true;
            }
        }
        // The last field is appended even when empty, so a,b, gives three fields.
        row.append(field);
        for (QString &f : row)
            f = flexCsvUnguard(f);
        rows.append(row);
    }
    return rows;
}

QString flexDecodeText(const QByteArray &bytes)
{
    QByteArray data = bytes;
    // The three marker bytes are dropped and the rest is read as UTF-8.
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(data);
    // Text that decodes as UTF-8 without error is taken as is.
    if (!utf8.hasError())
        return text;
    // Chinese spreadsheets save comma-separated text in the national code page
    QStringDecoder gb("GB18030");
    if (gb.isValid()) {
        QString t = gb(data);
        if (!gb.hasError())
            return t;
    }
    // When neither decoder succeeds, the local 8-bit encoding is used.
    return QString::fromLocal8Bit(data);
}

void FlexGrid::setWorkbookCodec(FlexWorkbookCodec codec) { flexIoCodec() = std::move(codec); }

void FlexGrid::saveGrid(const QString &file, FlexFileKind kind, bool withFixed)
{
    // An open edit is committed, or discarded if refused, before anything is read. Hidden and
    // outline-hidden rows and hidden columns are skipped, and fixed ones are included only with
    // withFixed.
    finishEditIfAny();
    syncView();
    std::vector<int> outRows;
    std::vector<int> outCols;
    for (int r = withFixed ? 0 : m_fixedRows; r < rows(); ++r)
        if (!(m_store->row(r)->flags & (RowFlag::Hidden | RowFlag::OutlineHidden)))
            outRows.push_back(r);
    for (int c = withFixed ? 0 : m_fixedCols; c < cols(); ++c)
        if (!m_store->column(c).hidden)
            outCols.push_back(c);
    auto cellText = [this](int r, int c) {
        // Fixed rows go out raw. Translated lists give their labels, and numbers under a numeric
        // format are rounded as that format rounds them.
        if (r < m_fixedRows)
            return m_store->text(r, c);
        const detail::FlexColumn &col = m_store->column(c);
        const QString t = m_store->text(r, c);
        if (col.combo.translated())
            return col.combo.labelFor(t);
        // A number under a numeric format goes out as the grid shows it, without the separators.
        double v = 0;
        if (col.compiledFormat.isNumeric() && flextext::wholeNumber(t, &v))
            return flextext::numberText(col.compiledFormat.roundedNumber(v));
        return t;
    };
    if (kind == FlexFileKind::Csv) {
        QString out;
        for (int r : outRows) {
            bool firstField = true;
            for (int c : outCols) {
                if (!firstField)
                    out += u',';
                firstField = false;
                // The guard is applied before quoting, so =1,2 is written as "'=1,2".
                out += flexIoCsvField(flexCsvGuard(cellText(r, c)));
            }
            out += QStringLiteral("\r\n");
        }
        // QSaveFile writes to a temporary file that commit renames over the target. On a failure
        // the target keeps its old content.
        QSaveFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            throw FlexIoError("cannot write " + file.toStdString() + ": " + f.errorString().toStdString());
        // Every byte and the flush are checked before the rename: a file that cannot be written whole
        // keeps its old content.
        const QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF") + out.toUtf8();
        if (f.write(bytes) != bytes.size() || !f.flush()) {
            const std::string why = f.errorString().toStdString();
            f.cancelWriting();
            throw FlexIoError("cannot write " + file.toStdString() + ": " + why);
        }
        if (!f.commit())
            throw FlexIoError("cannot write " + file.toStdString() + ": " + f.errorString().toStdString());
        return;
    }
    const FlexWorkbookCodec &codec = flexIoCodec();
    // Either writer is enough. A sheet writer takes precedence and receives typed cells.
    if (!codec.write && !codec.writeSheet)
        throw FlexIoError("no workbook writer is installed");
    // With a sheet writer the cells go typed (dates as dates) with their columns' formats, and the shown
    // total grid follows the rows: the workbook holds what the screen shows.
    const bool typed = bool(codec.writeSheet);
    // Each cell becomes a variant: numbers become doubles, dates become dates, other text stays
    // text. An empty text becomes a null variant, and a column the grid does not have becomes an
    // empty cell.
    auto rowValues = [&outCols, typed](const FlexGrid &g, int r, bool heading) {
        const auto &store = *g.m_store;
        QVariantList line;
        line.reserve(qsizetype(outCols.size()));
        for (int c : outCols) {
            if (c >= store.colCount()) {
                line.append(QVariant());
                continue;
            }
            const detail::FlexColumn &col = store.column(c);
            const bool numericCol = col.dataType == FlexType::Long || col.dataType == FlexType::Double
                                 || col.dataType == FlexType::Short || col.dataType == FlexType::Single
                                 || col.dataType == FlexType::Currency;
            const QString raw = store.text(r, c);
            const detail::CellKind k = store.kind(r, c);
            double v = 0;
            // A cell counts as a number when it is stored as one, or when a numeric column holds
            // whole-number text. Headings and translated lists are never numbers.
            if (!heading && !col.combo.translated()
                && (k == detail::CellKind::Double || k == detail::CellKind::Int
                    || (numericCol && flextext::wholeNumber(raw, &v)))) {
                // As many decimals as the column shows: a money column keeps its cents, not the
                // fifteen digits of the calculation behind them.
                line.append(col.compiledFormat.isNumeric() ? col.compiledFormat.roundedNumber(store.number(r, c))
                                                           : store.number(r, c));
                continue;
            }
            if (typed && !heading && !raw.isEmpty() && !col.combo.translated()
                && (col.dataType == FlexType::Date || col.compiledFormat.isDate())) {
                bool ok = false;
                const QDateTime dt = flextext::parseDateTime(raw, &ok);
                if (ok && dt.isValid()) {
                    // A time of exactly midnight is written as a plain date.
                    line.append(dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt));
                    continue;
                }
            }
            QString t = raw;
            if (!heading && col.combo.translated())
                t = col.combo.labelFor(raw);
            else if (!heading && col.compiledFormat.isNumeric() && flextext::wholeNumber(raw, &v))
                t = flextext::numberText(col.compiledFormat.roundedNumber(v));
            line.append(t.isEmpty() ? QVariant() : QVariant(t));
        }
        return line;
    };
    FlexSheetOut sheet;
    sheet.cells.reserve(qsizetype(outRows.size()) + 1);
    for (int r : outRows) {
        // Fixed rows are counted as header rows, so the writer can tell them from data.
        sheet.cells.append(rowValues(*this, r, r < m_fixedRows));
        if (r < m_fixedRows)
            ++sheet.headerRows;
    }
    if (!typed) {
        // The untyped writer receives only the cells, without formats or footer rows.
        codec.write(file, sheet.cells);
        return;
    }
    for (int c : outCols) {
        sheet.formats.push_back(m_store->column(c).format);
        if (c < m_fixedCols)
            ++sheet.fixedCols;
    }
    // The total grid under the list, when it is shown: its rows, column for column.
    if (FlexGrid *f = m_footer; f && !f->isHidden() && f->cols() == cols()) {
        f->finishEditIfAny();
        for (int r = f->m_fixedRows; r < f->rows(); ++r) {
            if (f->m_store->row(r)->flags & (RowFlag::Hidden | RowFlag::OutlineHidden))
                continue;
            sheet.cells.append(rowValues(*f, r, false));
            ++sheet.totalRows;
        }
    }
    codec.writeSheet(file, sheet);
}

void FlexGrid::loadGrid(const QString &file, FlexFileKind kind, int sheet)
{
    QList<QStringList> data;
    int firstRow = 0;
    if (kind == FlexFileKind::Csv) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw FlexIoError("cannot read " + file.toStdString() + ": " + f.errorString().toStdString());
        data = flexParseCsv(flexDecodeText(f.readAll()));
        firstRow = 0; // the first line is the header row
    } else {
        if (!QFileInfo::exists(file))
            throw FlexIoError("no such file: " + file.toStdString());
        const FlexWorkbookCodec &codec = flexIoCodec();
        if (!codec.read)
            throw FlexIoError("no workbook reader is installed");
        data = codec.read(file, sheet);
        firstRow = 1; // row 0 stays an empty header; the sheet's first row is row 1
    }
    finishEditIfAny();
    // There is at least one column, so empty data still gives a 1-column grid.
    int nCols = 1;
    for (const QStringList &line : data)
        nCols = std::max(nCols, int(line.size()));
    FlexRedrawGuard guard(*this);
    // The grid is emptied to zero by zero before it is sized to the data.
    setRows(0);
    setCols(0);
    setCols(nCols);
    setRows(firstRow + int(data.size()));
    m_fixedCols = 0;
    // One fixed header row is kept whenever there are rows, and there are no fixed columns. For
    // text files that header is the file's first line.
    m_fixedRows = rows() > 0 ? 1 : 0;
    for (int i = 0; i < data.size(); ++i) {
        const QStringList &line = data.at(i);
        for (int c = 0; c < line.size(); ++c)
            m_store->setText(firstRow + i, c, line.at(c));
    }
    // No cell is current after a load.
    m_row = m_col = m_rowSel = m_colSel = -1;
    structuralReset();
}

// -------------------------------------------------------------------------------------------- footer link

void FlexGrid::attachFooter(FlexGrid *footer)
{
    // A null grid, the grid itself, or the footer already attached is ignored.
    if (!footer || footer == this || m_footer == footer)
        return;
    m_footer = footer;
    // m_master makes canEdit refuse every edit in the footer.
    footer->m_master = this;
    footer->finishEditIfAny();
    footer->setParent(this);
    m_layout->addWidget(footer, 0);
    // The footer's horizontal bar serves both grids, and the master's bar is hidden. The two bars
    // mirror each other's value, and the inequality tests stop the echo between them.
    footer->m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    footer->m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    footer->show();
    QScrollBar *mine = m_view->horizontalScrollBar();
    QScrollBar *theirs = footer->m_view->horizontalScrollBar();
    connect(theirs, &QScrollBar::valueChanged, this, [this](int v) {
        if (m_footer && m_view->horizontalScrollBar()->value() != v)
            m_view->horizontalScrollBar()->setValue(v);
    });
    connect(mine, &QScrollBar::valueChanged, this, [this](int v) {
        if (m_footer && m_footer->m_view->horizontalScrollBar()->value() != v)
            m_footer->m_view->horizontalScrollBar()->setValue(v);
    });
    // A change in the footer's scroll range queues a sync, because the footer height depends on
    // whether its bar shows.
    connect(theirs, &QScrollBar::rangeChanged, this, [this] { m_footerSyncQueued = true, scheduleFlush(); });
    // These filters feed eventFilter's show and hide handling.
    footer->installEventFilter(this);
    m_view->verticalScrollBar()->installEventFilter(this);
    m_footerSyncQueued = true;
    syncFooter();
}

void FlexGrid::syncFooter()
{
    m_footerSyncQueued = false;
    FlexGrid *f = m_footer;
    if (!f)
        return;
    const int n = std::min(cols(), f->cols());
    for (int c = 0; c < n; ++c) {
        const QString &a = m_store->column(c).key;
        const QString &b = f->m_store->column(c).key;
        // Widths and hidden state are copied only for columns whose keys match case-insensitively.
        // For example, key Amount matches AMOUNT, but Amount and Tax leave that column alone.
        if (a.compare(b, Qt::CaseInsensitive) != 0)
            continue; // different columns: the caller has not laid out both yet
        if (f->colWidth(c) != colWidth(c))
            f->setColWidth(c, colWidth(c));
        if (f->colHidden(c) != colHidden(c))
            f->setColHidden(c, colHidden(c));
    }
    f->syncView();
    // the footer spans the master's viewport: its right edge stops where the vertical bar begins
    const QScrollBar *vbar = m_view->verticalScrollBar();
    const int right = vbar->isVisible() ? vbar->width() : 0;
    f->setContentsMargins(0, 0, right, 0);
    // The height is both frame edges plus every footer row, plus the bar's height when it can
    // scroll or is forced on.
    int h = 2 * f->m_view->frameWidth();
    for (int r = 0; r < f->rows(); ++r)
        h += f->rowHeightPx(r);
    if (f->m_view->horizontalScrollBar()->maximum() > 0 || f->m_view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        h += f->m_view->horizontalScrollBar()->sizeHint().height();
    f->setFixedHeight(h);
    const bool footerShown = f->isVisibleTo(this);
    // The master's own bar stays off whenever the footer is visible.
    m_view->setHorizontalScrollBarPolicy(footerShown || !(m_scrollBars & 1) ? Qt::ScrollBarAlwaysOff
                                                                            : Qt::ScrollBarAsNeeded);
    f->m_view->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->value());
}

// ---------------------------------------------------------------------------------------------- clipboard

namespace {
QLineEdit *flexIoEditorLine(QWidget *editor, detail::EditorKind kind)
{
    QWidget *w = detail::FlexEditorHost::focusWidget(editor, kind);
    return qobject_cast<QLineEdit *>(w);
}
} // namespace

void FlexGrid::copy()
{
    // With an open editor, only its line edit's selection is copied.
    if (m_edit->editor) {
        if (QLineEdit *line = flexIoEditorLine(m_edit->editor, m_edit->kind))
            line->copy();
        return;
    }
    if (m_row < 0 || m_col < 0 || m_row >= rows() || m_col >= cols())
        return;
    QString text;
    const int c1 = std::min(m_col, m_colSel < 0 ? m_col : m_colSel);
    const int c2 = std::max(m_col, m_colSel < 0 ? m_col : m_colSel);
    const int selected = selectedRows();
    // Several rows or columns copy a block: the selected rows from m_selCache, between the current
    // and selection columns, skipping hidden ones. Fields are tab-separated and every row ends in
    // a newline. For example, two rows over two columns give a\tb\nc\td\n, while one cell gives
    // its text without a newline.
    if (selected > 1 || c1 != c2) {
        for (int i = 0; i < selected; ++i) {
            const int r = m_selCache[std::size_t(i)];
            QStringList fields;
            for (int c = c1; c <= c2; ++c)
                if (!m_store->column(c).hidden)
                    fields << displayText(r, c);
            text += fields.join(u'\t') + u'\n';
        }
    } else {
        text = displayText(m_row, m_col);
    }
    QGuiApplication::clipboard()->setText(text);
}

void FlexGrid::cut()
{
    if (m_edit->editor) {
        if (QLineEdit *line = flexIoEditorLine(m_edit->editor, m_edit->kind))
            line->cut();
        return;
    }
    // Fixed cells are never cut.
    if (m_row < m_fixedRows || m_col < m_fixedCols || m_row >= rows() || m_col >= cols())
        return;
    QGuiApplication::clipboard()->setText(displayText(m_row, m_col));
    // The cell is cleared through the normal edit cycle, so beforeEdit and validateEdit can
    // refuse. A refusal still leaves the text on the clipboard.
    setEditText(QString());
    if (m_edit->editor)
        commitEdit();
}

void FlexGrid::paste()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (m_edit->editor) {
        if (QLineEdit *line = flexIoEditorLine(m_edit->editor, m_edit->kind))
            line->paste();
        return;
    }
    // Pasting writes the whole clipboard text into the current cell through an editor and commits
    // it. The usual events apply.
    if (rows() <= m_fixedRows || m_row < m_fixedRows || m_col < m_fixedCols)
        return;
    setEditText(text);
    if (m_edit->editor)
        commitEdit();
}

} // namespace lw::ui
