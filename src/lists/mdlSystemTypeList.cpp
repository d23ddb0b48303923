/*
 * Maps a field key to the code of the drop-down list it shares, and finds, or on request creates,
 * that list's Pub_TypeList row. TypeListCodeOfField looks the key up in a fixed table, and
 * GetTypeListID resolves the resulting code. When no row exists yet, GetTypeListID asks the user,
 * inserts a row with an ID below every existing one, and registers the code in gDicTypeList.
 */
#include "lists/mdlSystemTypeList.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"

#include <QHash>

#include <climits>

namespace mdlSystem {

QString TypeListCodeOfField(const QString &fieldKey)
{
    // The table is built once, on the first call, by an immediately invoked lambda.
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> h;
        auto add = [&h](std::initializer_list<const char *> keys, const char *code) {
            for (const char *k : keys) {
                // A key listed again keeps the code it was first given.
                if (!h.contains(QString::fromLatin1(k)))
                    h.insert(QString::fromLatin1(k), QString::fromLatin1(code));
            }
        };
        add({"department", "indepartment", "outdepartment", "olddepartment", "newdepartment", "pzdepartment",
             "usedepartment"},
            "Department");
        add({"headship", "oldheadship", "newheadship"}, "HeadShip");
        add({"inck", "outck", "ckname", "ckset"}, "CkSet");
        add({"memcardtype"}, "memcardtype");
        add({"tech", "zcname"}, "Tech");
        add({"pyzw"}, "headship");
        add({"zzmm"}, "Visage");
        add({"skmode", "fkmode"}, "SFKMode");
        add({"inaccount", "outaccount"}, "Bank");
        add({"newbgman"}, "bgman");
        add({"empman", "reqman"}, "empman");
        add({"pzman"}, "pzman");
        add({"customer", "j_corpname"}, "customer");
        add({"certtype", "idclass"}, "certtype");
        // A supplier field: the drop-down fills it from the vendors, so its list is the vendor list.
        add({"y_corpname"}, "vender");
        return h;
    }();
    // The key is lower-cased only for the lookup. For example, "InDepartment" gives "Department",
    // while an unmapped "Color" comes back exactly as "Color".
    return map.value(fieldKey.toLower(), fieldKey);
}

int GetTypeListID(const QString &fieldKey)
{
    const QString code = TypeListCodeOfField(fieldKey);
    try {
        // A closed or absent connection gives 0 without a question or a log line.
        if (!gDbAdo || !gDbAdo->IsOpen())
            return 0;
        std::shared_ptr<Recordset> rs =
            gDbAdo->OpenRsParams(QStringLiteral("Select ID From Pub_TypeList  Where Code=?"), {code});
        if (!rs) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("GetTypeListID"), code, gDbAdo->GetLastError());
            return 0;
        }
        // The first matching row wins.
        if (!rs->IsEOF())
            return rs->Fields(0).Value().toInt();

        const int answer = lw::MsgBox(QStringLiteral("系统中不存在 字段 【") + code
                                          + QStringLiteral("】的下拉内容！单击确定将会自动添加下拉内容"),
                                      lw::vbOKCancel | lw::vbQuestion);
        // Any answer but OK leaves the database unchanged.
        if (answer != lw::vbOK)
            return 0;

        // Below every existing list and never 0: 0 tells the callers that there is no list.
        std::shared_ptr<Recordset> minRs = gDbAdo->OpenRs(QStringLiteral("Select Min(ID) From Pub_TypeList"));
        if (!minRs) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("GetTypeListID"), code, gDbAdo->GetLastError());
            return 0;
        }
        // An empty table, or a NULL minimum, counts as 0.
        const QVariant minValue = minRs->IsEOF() ? QVariant() : minRs->Fields(0).Value();
        const qlonglong smallest = minValue.isValid() && !minValue.isNull() ? minValue.toLongLong() : 0;
        // Worked values: a minimum of 5 gives min(5,0)-1 = -1, a minimum of -3 gives -4, and an
        // empty table gives -1.
        const qlonglong newId = std::min<qlonglong>(smallest, 0) - 1;
        // The subtraction is done in 64 bits, so this check catches a minimum already at INT_MIN
        // before the value is narrowed to int.
        if (newId < INT_MIN) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("GetTypeListID"), code,
                                  QStringLiteral("no list number is left below the smallest"));
            return 0;
        }
        // The new row uses the code as both Code and Name.
        if (!gDbAdo->ExecParams(QStringLiteral("Insert Into Pub_TypeList (ID, GridType, Code, Name) Values (?, 12, ?, ?)"),
                                {int(newId), code, code})) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("GetTypeListID"), code, gDbAdo->GetLastError());
            return 0;
        }
        // gDicTypeList is keyed by the lower-cased Code. An entry that is already present is left
        // as it is.
        const QString key = code.toLower();
        if (!gDicTypeList.Exists(key)) {
            clsCalcParm p;
            p.Key = QStringLiteral("ID");
            p.Func = QStringLiteral("null");
            gDicTypeList.Add(key, p);
        }
        return int(newId);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("GetTypeListID"), code, QString::fromUtf8(e.what()));
        return 0;
    }
}

} // namespace mdlSystem
