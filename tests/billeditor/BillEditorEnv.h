#pragma once
// The bill editor on an account set of either engine: the bill store's test environment with the shipped
// bill types (OrderList rows of the product) restored, a few goods, a supplier, a customer and a workshop
// department (车间), and helpers that fill an editor's header fields and lines the way a user does.
#include "BillEnv.h"

#include <QString>
#include <QStringList>

#include <memory>

class dlgOrder;

namespace lwtest {

class BillEditorEnv : public BillEnv {
public:
    // On the demo set, nothing is added to its goods and partners.
    explicit BillEditorEnv(Engine engine = Engine::Sqlite, Source source = Source::Template);

    // A loaded editor on a new bill of the type (an OrderList id); null when it refused to open.
    std::unique_ptr<dlgOrder> open(int typeId);
};

// A header field of the editor (by field code) set as typed; false when the field is missing.
bool bedSetHeader(dlgOrder &d, const QString &field, const QString &text);
QString bedHeader(dlgOrder &d, const QString &field);
// Appends a line with these cells (by column key) to the editor's line grid, as entered by hand.
void bedAddLine(dlgOrder &d, const QList<QPair<QString, QString>> &cells);
// The text of a line cell by column key (data row index from 0).
QString bedCell(dlgOrder &d, int line, const QString &key);
int bedLineCount(dlgOrder &d);

} // namespace lwtest
