#pragma once
// Recordset and Field: the client-side record set that `Quarrydb11::OpenRs` returns.
//
// Role: all rows of the query are read at once (true RecordCount at once; the connection is free again
//       as soon as OpenRs returns). Fields by name (case-insensitive) or position, with Name, Type (ADO
//       codes: 2, 3, 4, 5, 6, 7, 11, 17, 20, 131, 135, 202, 203, 205, from the declared column types) and
//       Value (QVariant; null = QVariant(), distinct from an empty text; int/qlonglong, double, bool,
//       QString, QByteArray, and QDate for a date without time or QDateTime). EOF/BOF, Move*, paging
//       (PageSize, AbsolutePage, PageCount). AddNew / field assignment / Update / CancelUpdate / Delete
//       on single-table selects, written back by primary key (rowid when the table has none) and the
//       original values of the changed fields (of all fields for Delete), so that a row another user
//       changed meanwhile is never overwritten; the new id and column defaults are readable after
//       Update. Clone (same rows, own position, changes seen by
//       both), Detach (changes stay in memory), Close. AppendChunk/GetChunk on binary fields.
//       Like ADO: changing a field starts an edit of the current row; moving to another row, AddNew or
//       Update writes the edit; CancelUpdate drops it; Close drops an unfinished edit. Delete removes the
//       current row at once; the position stays on the deleted row until the next move (so a loop of
//       "Delete; MoveNext" visits every row).
//       Values written: bool -> -1/0; QDate/QDateTime -> 'yyyy-MM-dd[ HH:mm:ss]'; texts into number,
//       date and Yes/No columns are converted; a value the column cannot hold throws.
// Threading: UI thread only; a record set and its clones belong to one thread.
// Error contract: throws DbError for: a field name that does not exist (MissingField), a field read or
//       written at BOF/EOF and moves past the ends (NoCurrentRow), a value the column cannot hold
//       (Conversion), a change of a set that cannot be written back (ReadOnly), a write refused by the
//       engine (its category; the row stays in edit so the caller may correct it or CancelUpdate), a row
//       another user changed or deleted meanwhile (Conflict, "该记录已被其他用户修改，请刷新后重试"; the
//       edit stays pending, Delete keeps the row), a statement past its time limit (Timeout), use after
//       Close (Other). Getters that cannot fail (EOF, BOF, RecordCount, FieldCount) never throw.
#include "platform/db/DbError.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <map>
#include <vector>
#include <memory>

class Quarrydb11;
class Recordset;
namespace lwdb {
class RowSet;
struct TypedCell;
class Engine;
}

// A field of the current row: a light handle into its record set (keep it no longer than the set).
// Assigning a QVariant or another Field assigns the value, as ADO's default property does.
class Field {
public:
    Field(Recordset *rs, int index) : m_rs(rs), m_index(index) {}
    Field(const Field &) = default;

    QString Name() const;
    int Type() const;           // ADO type code
    int DefinedSize() const;    // n of VARCHAR(n), 0 when unlimited
    qint64 ActualSize() const;  // bytes of a text (UTF-8) or blob, 0 for null
    QVariant Value() const;
    void SetValue(const QVariant &value);
    Field &operator=(const QVariant &value) { SetValue(value); return *this; }
    Field &operator=(const Field &other) { SetValue(other.Value()); return *this; }
    bool IsNull() const { return !Value().isValid(); }
    // The value joined to an empty text, as the system reads fields: null -> "", dates ->
    // "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", Yes/No -> "True"/"False", reals in their shortest exact
    // decimal form (3 not 3.0), blobs -> "".
    QString Text() const;

    // Binary fields: the first AppendChunk of an edit replaces the value, the next ones append.
    void AppendChunk(const QByteArray &bytes);
    // The next `length` bytes of the value from where the last GetChunk of this row stopped.
    QByteArray GetChunk(qint64 length);

    int Index() const { return m_index; }

private:
    Recordset *m_rs;
    int m_index;
};

class Recordset {
public:
    // Made by the connection (OpenRs) or by Clone.
    Recordset(std::shared_ptr<lwdb::RowSet> rows, std::weak_ptr<lwdb::Engine> engine, const QString &sql);
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    // --- fields ---
    int FieldCount() const;
    Field Fields(int index);                 // throws MissingField when out of range
    Field Fields(const QString &name);       // throws MissingField when absent
    Field operator()(const QString &name) { return Fields(name); }
    Field operator()(int index) { return Fields(index); }
    Field operator[](const QString &name) { return Fields(name); }
    Field operator[](int index) { return Fields(index); }
    bool HasField(const QString &name) const;
    // Shorthands for Fields(name).Value() / .Text().
    QVariant Value(const QString &name) { return Fields(name).Value(); }
    QString Text(const QString &name) { return Fields(name).Text(); }
    // The values of the current row's fields `fields` (positions, as Fields(int) takes them) into
    // out[0..fields.size()): what Fields(i).Value() gives for each, pending edits included, with the row
    // checked once for all of them. For bulk readers that walk every row. Throws as Fields(int).Value().
    void ReadValues(const std::vector<int> &fields, QVariant *out) const;
    // The same values without a QVariant for each where their kind allows (see lwdb::TypedCell).
    void ReadTypedValues(const std::vector<int> &fields, lwdb::TypedCell *out) const;

    // --- position ---
    // ADO's EOF and BOF (EOF is a C macro, hence the names).
    bool IsEOF() const;
    bool IsBOF() const;
    int RecordCount() const;          // rows not deleted
    void MoveFirst();
    void MoveLast();
    void MoveNext();                  // throws NoCurrentRow when already at EOF
    void MovePrevious();              // throws NoCurrentRow when already at BOF
    void Move(int count);             // relative; past the ends stops at EOF/BOF (throws when already there)
    // 1-based number of the current row, or -2 at BOF, -3 at EOF, -1 when the set is empty.
    int AbsolutePosition() const;
    void SetAbsolutePosition(int position);

    // --- paging ---
    int PageSize() const { return m_pageSize; }
    void SetPageSize(int size);       // at least 1 (ADO's default is 10)
    int PageCount() const;            // ceil(RecordCount / PageSize)
    // Page of the current row, or -2 at BOF, -3 at EOF, -1 when empty.
    int AbsolutePage() const;
    // Moves to the first row of that page (1-based); throws NoCurrentRow beyond PageCount.
    void SetAbsolutePage(int page);

    // --- changes ---
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    bool EditPending() const { return m_editing; }
    // True when changes are written back to a table (single-table select with a key, not detached).
    bool CanUpdate() const;
    // Why changes cannot be written back (empty when they can or when the set is detached).
    QString ReadOnlyReason() const;

    // --- the set itself ---
    // A second record set over the same rows, positioned on the first row; changes made through either
    // are seen by both.
    std::shared_ptr<Recordset> Clone();
    // Cuts the set from its connection: later AddNew/Update/Delete change only the rows in memory.
    void Detach();
    bool IsDetached() const;
    void Close();
    bool IsOpen() const { return bool(m_rows); }
    int State() const { return IsOpen() ? 1 : 0; }  // adStateOpen / adStateClosed
    QString Source() const { return m_sql; }         // the SQL it was opened with

private:
    friend class Field;
    lwdb::RowSet &rows() const;
    int column(int fieldIndex) const;  // field index -> RowSet column
    void requireRow(const char *what) const;
    QVariant fieldValue(int fieldIndex) const;
    void setFieldValue(int fieldIndex, const QVariant &value, bool append = false);
    void beginEdit();
    void finishEditBeforeMove();
    int nextLive(int from) const;
    int prevLive(int from) const;
    int liveIndex(int rawRow) const;   // 0-based among live rows
    int rawOfLive(int liveIdx) const;

    std::shared_ptr<lwdb::RowSet> m_rows;
    std::weak_ptr<lwdb::Engine> m_engine;
    QString m_sql;
    int m_pos = 0;           // raw row index; -1 BOF; -2 EOF
    int m_posBeforeAdd = -2; // where CancelUpdate of an AddNew returns to
    int m_pageSize = 10;
    bool m_editing = false;
    bool m_adding = false;
    struct Edit {
        int col;
        QVariant value;
        bool chunk;  // AppendChunk already replaced the value in this edit
    };
    const Edit *findEdit(int col) const;
    // The visible columns, once every field of a row read is known and a current row stands (throws else).
    const std::vector<int> &checkedReadOf(const std::vector<int> &fields) const;
    std::vector<Edit> m_edits;              // the pending changes of the current row (capacity kept)
    std::vector<int> m_writeCols;           // Update's columns and values (capacity kept)
    QVariantList m_writeValues;
    std::map<int, qint64> m_chunkOffset;    // column -> GetChunk read offset
};
