/*
 * Maps the members of clsFee to and from a record through a static table keyed by lower-cased
 * column name. Each entry pairs a loader, which parses the field's text into a member, with a
 * saver, which turns that member into the value to write. Serial walks the record's fields, looks
 * each name up, and loads or saves through the entry it finds; fields with no entry are skipped.
 */
#include "bills/clsFee.h"

#include "core/SystemConv.h"
#include "platform/db/Recordset.h"

#include <QHash>

#include <functional>

namespace {

struct FeeColumn {
    std::function<void(clsFee &, const QString &)> load;
    std::function<QVariant(const clsFee &)> save;
};

template <typename M>
FeeColumn feeText(M member)
{
    return {[member](clsFee &f, const QString &t) { f.*member = t; },
            [member](const clsFee &f) { return QVariant(f.*member); }};
}

template <typename M>
FeeColumn feeNumber(M member)
{
    // A lenient read: the member gets the number lwconv::leadingNumber finds at the start of the
    // text, not a strict parse of the whole text.
    return {[member](clsFee &f, const QString &t) { f.*member = lwconv::leadingNumber(t); },
            [member](const clsFee &f) { return QVariant(f.*member); }};
}

template <typename M>
FeeColumn feeLong(M member)
{
    return {[member](clsFee &f, const QString &t) { f.*member = lwconv::leadingLongOrZero(t); },
            [member](const clsFee &f) { return QVariant(f.*member); }};
}

const QHash<QString, FeeColumn> &feeColumns()
{
    // Built once, on first use; a function-local static is initialised thread-safely, and every
    // later call shares the same table.
    static const QHash<QString, FeeColumn> columns = [] {
        QHash<QString, FeeColumn> c;
        c.insert(QStringLiteral("id"), feeLong(&clsFee::ID));
        c.insert(QStringLiteral("billcode"), feeText(&clsFee::BillCode));
        c.insert(QStringLiteral("relbillcode"), feeText(&clsFee::RelBillCode));
        c.insert(QStringLiteral("relbilldate"),
                 {[](clsFee &f, const QString &t) {
                      // A date that does not read as one is kept empty rather than replaced by today.
                      f.RelBillDate = lwconv::dateFromText(t) ? t : QString();
                  },
                  [](const clsFee &f) {
                      // A blank or unreadable date is written as a null QVariant, so the column
                      // gets no value rather than text that is not a date.
                      if (f.RelBillDate.trimmed().isEmpty() || !lwconv::dateFromText(f.RelBillDate))
                          return QVariant();
                      return QVariant(f.RelBillDate);
                  }});
        c.insert(QStringLiteral("reltotalprice"), feeNumber(&clsFee::RelTotalPrice));
        c.insert(QStringLiteral("relordertype"), feeLong(&clsFee::RelOrderType));
        c.insert(QStringLiteral("ysfmoney"), feeNumber(&clsFee::YSFMoney));
        c.insert(QStringLiteral("wsfmoney"), feeNumber(&clsFee::WSFMoney));
        c.insert(QStringLiteral("ytmoney"), feeNumber(&clsFee::YTMoney));
        c.insert(QStringLiteral("bcsfmoney"), feeNumber(&clsFee::BCSFMoney));
        c.insert(QStringLiteral("bcjhmoney"), feeNumber(&clsFee::BCJHMoney));
        c.insert(QStringLiteral("remark"), feeText(&clsFee::Remark));
        c.insert(QStringLiteral("memos"), feeText(&clsFee::Memos));
        c.insert(QStringLiteral("feetype"), feeText(&clsFee::FeeType));
        c.insert(QStringLiteral("feename"), feeText(&clsFee::FeeName));
        return c;
    }();
    return columns;
}

} // namespace

void clsFee::Serial(bool bLoad, Recordset &rs)
{
    const auto &columns = feeColumns();
    const int n = rs.FieldCount();
    for (int i = 0; i < n; ++i) {
        Field f = rs.Fields(i);
        // Lower-casing makes the lookup ignore the case of the record's column names, so
        // "BillCode" finds the "billcode" entry.
        const auto it = columns.constFind(f.Name().toLower());
        if (it == columns.constEnd())
            continue;
        // A load reads the text of every mapped field; a save sets every mapped field, whether or
        // not its member has changed.
        if (bLoad)
            it->load(*this, f.Text());
        else
            f.SetValue(it->save(*this));
    }
}
