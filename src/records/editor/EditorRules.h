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

} // namespace lweditor
