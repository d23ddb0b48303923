/*
 * Turns the function dialog's chosen form and answers into formula text that the formula parser
 * accepts. Answers are checked first; a rejection gives an empty formula, with the reason through
 * the optional error text. functionFormCaption gives each form's list caption and
 * buildFunctionFormula its formula.
 */
#include "platform/print/SheetFunctionForms.h"

#include "platform/print/SheetFormula.h"

namespace lwprint {

namespace {

// The reason is set only when a target is given, and the empty formula is returned, so callers may
// pass nullptr and just test for empty.
QString functionFormFail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return QString();
}

} // namespace

QString functionFormCaption(int form)
{
    switch (form) {
    case FormSum: return QStringLiteral("纵向求和 Sum");
    case FormPage: return QStringLiteral("当前页码 Page");
    case FormMaxPage: return QStringLiteral("总页数 MaxPage");
    case FormPageOfPages: return QStringLiteral("第n页 共m页");
    case FormNow: return QStringLiteral("打印时间 Now");
    case FormFieldPageCount: return QStringLiteral("分页小计 FieldPageCount");
    default: return QString();
    }
}

QString buildFunctionFormula(int form, const FunctionFormArgs &args, QString *error)
{
    // Cleared up front so that a successful build never leaves an older reason behind.
    if (error)
        error->clear();
    switch (form) {
    case FormSum: {
        const QString col = args.column.trimmed().toUpper();
        if (columnNumber(col) <= 0)
            return functionFormFail(error, QStringLiteral("列名【%1】不正确，请输入如 B、AA 的列名！").arg(args.column));
        if (args.firstRow < 1 || args.lastRow < 0 || (args.lastRow != 0 && args.lastRow < args.firstRow))
            return functionFormFail(error, QStringLiteral("求和的行不正确：起始行必须大于0，结束行为0（明细区末行）或不小于起始行！"));
        // Example: column " b ", rows 5 and 0 give "=Sum(B5:B0)", where the last row 0 stands for
        // the end of the detail zone.
        return QStringLiteral("=Sum(%1%2:%1%3)").arg(col).arg(args.firstRow).arg(args.lastRow);
    }
    case FormPage: return QStringLiteral("=Page()");
    case FormMaxPage: return QStringLiteral("=MaxPage()");
    case FormPageOfPages: return QStringLiteral("=\"第\"&Page()&\"页  共\"&MaxPage()&\"页\"");
    case FormNow: return QStringLiteral("=Now()");
    case FormFieldPageCount: {
        QString field = args.field.trimmed();
        while (field.startsWith(QLatin1Char('@')))
            field.remove(0, 1);
        // Characters that would end the string literal or change how the formula parses are
        // refused; space and tab are included, so the name stays one word.
        static const QString forbidden = QStringLiteral("\"'()（）,，&+-*/=:@ \t");
        bool bad = field.isEmpty();
        for (const QChar ch : field)
            bad = bad || forbidden.contains(ch);
        if (bad)
            return functionFormFail(error, QStringLiteral("字段名【%1】不正确，请输入明细记录的字段名！").arg(args.field));
        // The separator is the full-width comma, which the parser accepts like the ASCII one.
        return QStringLiteral("=FieldPageCount(\"@%1\"，0)").arg(field);
    }
    default:
        return functionFormFail(error, QStringLiteral("未知的函数！"));
    }
}

} // namespace lwprint
