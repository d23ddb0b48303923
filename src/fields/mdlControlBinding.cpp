#include "fields/mdlControlBinding.h"

#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "core/mdlSettings.h"
#include "fields/ControlItems.h"
#include "fields/mdlRptFieldKind.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>

namespace mdlControl {

namespace {

const QDate &bindNoDate()
{
    static const QDate d(1901, 1, 1);
    return d;
}

// A failure that stops the pass, with the text the user sees.
struct BindingStop {
    QString message;
    QString detail;
};

QString bindFieldCaption(const lwfields::ControlItems *panel, const QString &fieldName)
{
    if (const lwfields::ControlItem *label = panel->GetLableItem(fieldName)) {
        if (auto *l = qobject_cast<QLabel *>(label->mCtrl())) {
            QString t = l->text();
            t.remove(QLatin1Char('*'));
            t.remove(QLatin1Char(':'));
            t.remove(QChar(0xFF1A)); // full-width colon
            if (!t.trimmed().isEmpty())
                return t.trimmed();
        }
    }
    return fieldName;
}

QString bindStyleMessage(const QString &fieldName)
{
    return QStringLiteral("字段【") + fieldName
        + QStringLiteral("】设计数据类型设置可能有问题，请检查一下设计样式里面该字段对应的Style！");
}

int bindIndexByData(const QComboBox *combo, double value)
{
    int found = -1;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant d = combo->itemData(i);
        if (d.isValid() && d.toDouble() == value)
            found = i; // the last match wins, as the lists have always been read
    }
    return found;
}

int bindIndexByText(const QComboBox *combo, const QString &text)
{
    int found = -1;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text)
            found = i;
    }
    return found;
}

bool bindIsWarehouse(const QString &lower)
{
    return lower == QLatin1String("inck") || lower == QLatin1String("outck") || lower == QLatin1String("ckset");
}

void bindFillOnce(lwfields::ControlItem *item)
{
    if (item->IsLoadList)
        return;
    mdlSystem::LoadCmbList(item->cmbBox(), item->FieldName, true, 0);
    item->IsLoadList = true;
}

void bindLoadCombo(lwfields::ControlItem *item, Recordset *rs, const QString &valueText)
{
    QComboBox *combo = item->cmbBox();
    if (!combo)
        return;
    const QString lower = item->FieldName.toLower();
    if (!rs->HasField(item->FieldName))
        return; // the drop-down stays as it was
    Field field = rs->Fields(item->FieldName);
    if (mdlRpt::IsNumericType(field.Type())) {
        bindFillOnce(item);
        const int idx = bindIndexByData(combo, lwconv::leadingNumber(valueText));
        if (idx >= 0)
            combo->setCurrentIndex(idx);
    } else if (IsListByText(item)) {
        bindFillOnce(item);
        const int idx = bindIndexByText(combo, valueText);
        if (idx >= 0)
            combo->setCurrentIndex(idx);
    } else if (bindIsWarehouse(lower) && valueText.isEmpty()) {
        // A new bill shows the user's own warehouse.
        item->SetText(gDftCK);
    } else {
        item->SetText(valueText);
    }
    if (lower == QLatin1String("yhtype") && rs->HasField(QStringLiteral("YHTypeVal")))
        item->SetTag(rs->Text(QStringLiteral("YHTypeVal")));
    else if (lower == QLatin1String("memgrade") && rs->HasField(QStringLiteral("YHAgio")))
        item->SetTag(rs->Text(QStringLiteral("YHAgio")));
}

void bindLoadOne(lwfields::ControlItems *panel, lwfields::ControlItem *item, Recordset *rs)
{
    const QString &name = item->FieldName;
    const bool present = rs->HasField(name);
    const QVariant value = present ? rs->Value(name) : QVariant();
    const QString valueText = present ? rs->Text(name) : QString();
    switch (item->ControlType) {
    case lwfields::kKindText:
        item->SetText(valueText);
        break;
    case lwfields::kKindCombo:
        bindLoadCombo(item, rs, valueText);
        break;
    case lwfields::kKindDate: {
        QDateTime when;
        if (value.typeId() == QMetaType::QDate)
            when = value.toDate().startOfDay();
        else if (value.typeId() == QMetaType::QDateTime)
            when = value.toDateTime();
        else if (const auto parsed = lwconv::dateFromText(valueText))
            when = *parsed;
        if (!when.isValid() || !item->SetValue(when))
            item->SetValue(bindNoDate().startOfDay());
        break;
    }
    case lwfields::kKindCheck: {
        const auto b = valueText.isEmpty() ? std::optional<bool>(false) : mdlRpt::TextToBool(valueText);
        if (!b)
            throw BindingStop{bindStyleMessage(name), QStringLiteral("勾选框的值不是真假值")};
        item->SetValue(*b ? 1 : 0);
        break;
    }
    default:
        break;
    }
    if (name.toLower() == QLatin1String("zzstate")) {
        if (lwfields::ControlItem *lz = panel->GetItem(QStringLiteral("LZDate"))) {
            // A ticked state box means the same as the word.
            const bool left = valueText == QStringLiteral("离职")
                || (item->ControlType == lwfields::kKindCheck && item->Text() == QLatin1String("1"));
            lz->SetEnabled(left);
        }
    }
}

// The value a drop-down saves; nullopt keeps the record's value.
std::optional<QString> bindSaveComboText(const lwfields::ControlItems *panel, lwfields::ControlItem *item, Recordset *rs,
                                         bool numericField)
{
    QComboBox *combo = item->cmbBox();
    if (!combo)
        return item->Text();
    const QString lower = item->FieldName.toLower();
    const int idx = combo->currentIndex();
    const bool selected = idx >= 0 && combo->currentText() == combo->itemText(idx);
    if (IsIdListField(lower)) {
        // No selection (a group the user may not see, a list not filled yet): keep the stored id.
        if (!selected)
            return std::nullopt;
        return QString::number(combo->itemData(idx).toLongLong());
    }
    if (lower == QLatin1String("yhtype")) {
        if (rs->HasField(QStringLiteral("YHTypeVal")))
            rs->Fields(QStringLiteral("YHTypeVal")).SetValue(lwconv::leadingNumber(item->Tag().toString()));
        return combo->currentText();
    }
    if (lwlists::GetFieldListKey(lower).compare(QLatin1String("department"), Qt::CaseInsensitive) == 0) {
        // A department is one of the list's departments: typed text that is none of them (a fragment, a
        // misspelling) would be a department nobody keeps and every report by department would show it
        // apart. A value the record already holds stays as it is; a list not filled yet refuses nothing.
        const QString why = ListEntryRefusal(panel, item,
                                             rs->HasField(item->FieldName) ? rs->Text(item->FieldName) : QString());
        if (!why.isEmpty())
            throw BindingStop{why, QStringLiteral("不在列表中")};
        return combo->currentText().trimmed();
    }
    if (lower == QLatin1String("zjmethod")) {
        // The method's number is what the depreciation run selects by: a text that is none of the list's
        // entries would keep the card out of every run without a word, so it is refused. A text typed that
        // is an entry counts as chosen. (A list not filled yet keeps the stored number.)
        const QString typed = combo->currentText().trimmed();
        const int entry = selected ? idx : combo->findText(typed, Qt::MatchExactly);
        if (entry < 0 && combo->count() > 0 && !typed.isEmpty()) {
            QStringList entries;
            for (int i = 0; i < combo->count(); ++i)
                entries << combo->itemText(i);
            throw BindingStop{QStringLiteral("【%1】只能是列表中的一项（%2），“%3”不在列表中，请从列表中选择后再保存！")
                                  .arg(bindFieldCaption(panel, item->FieldName), entries.join(QStringLiteral("、")), typed),
                              QStringLiteral("不在列表中")};
        }
        if (entry >= 0 && rs->HasField(QStringLiteral("zjtype")))
            rs->Fields(QStringLiteral("zjtype")).SetValue(combo->itemData(entry).toLongLong());
        return entry >= 0 ? combo->itemText(entry) : combo->currentText();
    }
    // A numeric field's list was selected by item id on load: save that id, not the number of its text.
    if (numericField && selected && combo->itemData(idx).isValid())
        return QString::number(combo->itemData(idx).toLongLong());
    return item->Text();
}

void bindSaveOne(lwfields::ControlItems *panel, lwfields::ControlItem *item, Recordset *rs)
{
    const QString &name = item->FieldName;
    if (!rs->HasField(name))
        return;
    Field field = rs->Fields(name);
    const int kind = mdlRpt::GetFieldKind(field.Type());
    QString text;
    QVariant dateValue;
    switch (item->ControlType) {
    case lwfields::kKindText:
        text = item->Text().trimmed();
        break;
    case lwfields::kKindCombo: {
        const auto t = bindSaveComboText(panel, item, rs, kind == mdlRpt::kFieldKindNumeric);
        if (!t)
            return;
        text = *t;
        break;
    }
    case lwfields::kKindDate:
        dateValue = item->Value();
        text = item->Text();
        if (text.isEmpty())
            text = QDate::currentDate().toString(Qt::ISODate);
        break;
    case lwfields::kKindCheck:
        text = item->Text().trimmed();
        break;
    default:
        return;
    }
    switch (kind) {
    case mdlRpt::kFieldKindNumeric: {
        const auto n = NumericEntry(text);
        if (!n)
            throw BindingStop{QStringLiteral("【%1】必须是数字，“%2”不是数字，请修改后再保存！")
                                  .arg(bindFieldCaption(panel, name), text),
                              QStringLiteral("不是数字")};
        field.SetValue(*n);
        break;
    }
    case mdlRpt::kFieldKindDate: {
        if (text == QLatin1String("1901-01-01") || text.startsWith(QLatin1String("1901-01-01 00:00:00"))) {
            field.SetValue(QVariant());
            break;
        }
        if (dateValue.isValid()) {
            field.SetValue(dateValue);
            break;
        }
        if (text.trimmed().isEmpty()) {
            field.SetValue(QVariant());
            break;
        }
        // Text that names no date ("2026-13-01", "abc") stops the save rather than storing no date.
        const auto when = lwconv::dateFromText(text);
        if (!when || !when->isValid())
            throw BindingStop{QStringLiteral("【%1】必须是日期，“%2”不是有效的日期，请按“年-月-日”修改后再保存！")
                                  .arg(bindFieldCaption(panel, name), text),
                              QStringLiteral("不是日期")};
        field.SetValue(QVariant(*when));
        break;
    }
    case mdlRpt::kFieldKindBoolean:
        field.SetValue(mdlRpt::StrToBool(text));
        break;
    default:
        // A text longer than its column: name the field and its limit rather than the column's type.
        if (field.DefinedSize() > 0 && text.size() > field.DefinedSize())
            throw BindingStop{QStringLiteral("【%1】最多 %2 个字符，输入了 %3 个，请缩短后再保存！")
                                  .arg(bindFieldCaption(panel, name))
                                  .arg(field.DefinedSize())
                                  .arg(text.size()),
                              QStringLiteral("值太长：最多 %1 个字符，给了 %2 个").arg(field.DefinedSize()).arg(text.size())};
        field.SetValue(text);
        break;
    }
}

// What the error log keeps of a typed value: its start, and its length when it is cut.
QString bindLoggedValue(const QString &value)
{
    constexpr qsizetype kKept = 100;
    if (value.size() <= kKept)
        return value;
    return value.left(kKept) + QStringLiteral("…（共 %1 个字符）").arg(value.size());
}

} // namespace

bool IsNotSerialField(const QString &fieldName)
{
    const QString l = fieldName.toLower();
    return l == QLatin1String("pwdex") || l == QLatin1String("oldpwd") || l == QLatin1String("groupname")
        || l == QLatin1String("objname");
}

bool IsListByText(const lwfields::ControlItem *item)
{
    return item && item->FieldName.toLower() == QLatin1String("zjmethod");
}

bool IsIdListField(const QString &fieldName)
{
    static const QStringList names = {
        QStringLiteral("htsftype"), QStringLiteral("groupid"),     QStringLiteral("objid"),
        QStringLiteral("mtltype"),  QStringLiteral("colorgroupid"), QStringLiteral("sizegroupid"),
        QStringLiteral("jhtype"),   QStringLiteral("flowid"),       QStringLiteral("dbid"),
        QStringLiteral("permid"),
    };
    return names.contains(fieldName.toLower());
}

std::optional<double> NumericEntry(const QString &text)
{
    // Full-width digits and separators, as a Chinese input method types them, read as their plain forms: the
    // one reading of a typed number that the bill grid's cells share.
    if (lwconv::halfWidth(text).trimmed().isEmpty())
        return 0.0;
    return lwconv::typedDecimal(text);
}

QString ListEntryRefusal(const lwfields::ControlItems *panel, const lwfields::ControlItem *item, const QString &stored)
{
    const QComboBox *combo = item ? item->cmbBox() : nullptr;
    if (!combo)
        return {};
    const QString typed = combo->currentText().trimmed();
    if (typed.isEmpty() || combo->count() == 0 || combo->findText(typed, Qt::MatchExactly) >= 0
        || typed == stored.trimmed())
        return {};
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return QStringLiteral("【%1】只能是列表中的一项（%2），“%3”不在列表中，请从列表中选择后再保存！")
        .arg(panel ? bindFieldCaption(panel, item->FieldName) : item->FieldName, entries.join(QStringLiteral("、")),
             typed);
}

bool SerialAdoRs(lwfields::ControlItems *panel, Recordset *rs, bool load)
{
    if (!rs || !rs->IsOpen() || rs->IsEOF() || rs->IsBOF() || !panel)
        return false;
    for (int i = 1; i <= panel->Count(); ++i) {
        lwfields::ControlItem *item = panel->Item(i);
        const int kind = item->ControlType;
        if (kind == lwfields::kKindUpDown || kind == lwfields::kKindCaption || kind == lwfields::kKindButton
            || IsNotSerialField(item->FieldName))
            continue;
        QString shown;
        try {
            shown = item->Text();
            if (load)
                bindLoadOne(panel, item, rs);
            else
                bindSaveOne(panel, item, rs);
        } catch (const BindingStop &stop) {
            lw::MsgBox(stop.message, lw::vbExclamation);
            mdlFile::SaveErrorLog(QStringLiteral("mdlControl"), QStringLiteral("SerialAdoRs"),
                                  QStringLiteral("sField=%1 sValue=%2").arg(item->FieldName, bindLoggedValue(shown)), stop.detail);
            return false;
        } catch (const DbError &e) {
            if (e.category() == DbError::Category::MissingField)
                continue;
            // A value the column's type refuses points at the field's design; anything else is the
            // database's own reason.
            lw::MsgBox(e.category() == DbError::Category::Conversion
                           ? bindStyleMessage(item->FieldName)
                           : QStringLiteral("【%1】无法写入：%2").arg(bindFieldCaption(panel, item->FieldName), e.text()),
                       lw::vbExclamation);
            mdlFile::SaveErrorLog(QStringLiteral("mdlControl"), QStringLiteral("SerialAdoRs"),
                                  QStringLiteral("sField=%1 sValue=%2").arg(item->FieldName, bindLoggedValue(shown)), e.text());
            return false;
        }
    }
    return true;
}

} // namespace mdlControl
