#pragma once
// The field rules of the record editor's header as data: by field code (any letter case), what a change
// of a text or date field and the leaving of a text field compute or check, over the form's fields seen
// through the narrow IZJFFields view. A rule that reads or writes a field the screen lacks skips it.
// Pure: no widgets, no database; what a rule needs from outside (the parent row, the running hours of
// the asset's other records) comes in the context.
// Threading: any. Errors: a rule that cannot run (a strict number that is none, a date that is none)
// reports it in the result and writes nothing further.
#include <QString>

#include <functional>

class IZJFFields;

namespace lweditor {

struct RuleContext {
    bool hasParentRow = false;               // the record belongs to an object row
    std::function<double()> otherRunHours;   // running hours of the asset's other running records
};

struct RuleResult {
    bool cancel = false;        // keep the focus in the field
    QString message;            // to show the user (plain box)
    QString error;              // to log; the rule stopped
    bool recalcValues = false;  // the asset's linked values are to be recomputed from this field
};

// kind: 0 text field, 2 date field (other kinds have no change rules).
RuleResult ApplyChangeRule(IZJFFields &fields, const QString &code, int kind);
RuleResult ApplyValidateRule(IZJFFields &fields, const QString &code, int kind, const RuleContext &ctx);

// What the host does after a typed character in a header field. keyAscii is the character after the
// filters (0: swallowed).
struct KeyPressResult {
    int keyAscii = 0;
    bool moveNext = false;        // Enter: move the focus to the next field after the rule
    bool lookupEmployee = false;  // Enter in empcode: fill the employee's name and department from the code
    bool sharedEnterRule = false; // Enter in a field without a rule here: the program-wide look-ups
    bool recalcValues = false;    // the asset's linked values are to be recomputed from this field
};

// A typed character (its code; Enter 13, Backspace 8) in the field `code`. controlType 0 is a text box;
// dataType 1 a number field, which takes only "./0-9:" and Backspace. Enter first computes the products
// and totals that hang on the field; `period` holds at most 4 characters.
KeyPressResult ApplyKeyPressRule(IZJFFields &fields, const QString &code, int controlType, int dataType, int keyAscii);

// A released key in the field `code`: the line total gives the unit price.
void ApplyKeyUpRule(IZJFFields &fields, const QString &code);

} // namespace lweditor
