// Price lists in goods exchange files: export of a bill's lines to Pub_CJPrice of an .mtl file and import back.
#include "goods/mdlMtl.h"

#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "goods/clsMtl.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "core/mdlSettings.h"
#include "startup/mdlSystemCfgDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <vector>

namespace mdlMtl {

namespace {

// The filter text for the save dialog, with pairs of label and pattern separated by '|'.
const QString kPriceFilter = QStringLiteral("电子表格文件(*.mtl)|*.mtl|所有文件(*.*)|*.*");

// The exchange file opened for this one operation (never gDbAdo), closed when the handle goes.
struct PriceFile {
    // A database of its own, so the exchange file is opened and closed without touching the
    // account connection.
    std::shared_ptr<Quarrydb11> db = std::make_shared<Quarrydb11>();
    ~PriceFile() { db->CloseDb(); }
    bool open(const QString &path, QString *why)
    {
        // The type is set before the source, and both are set before OpenDb.
        db->SetDbType(0);
        db->SetDataSource(path);
        if (!db->OpenDb()) {
            *why = QStringLiteral("无法打开商品交换文件【%1】：%2").arg(QDir::toNativeSeparators(path), db->GetLastError());
            return false;
        }
        // A file that opens but has no Pub_CJPrice table is refused, so other databases are never
        // emptied.
        if (!db->IsExistTable(QStringLiteral("Pub_CJPrice"))) {
            *why = QStringLiteral("【%1】不是商品交换文件（没有价格表）").arg(QDir::toNativeSeparators(path));
            return false;
        }
        return true;
    }
};

// Import matches lines by code and unit run together, plus 'K'. For example, code "A1" and unit
// "BX" give "A1BXK".
QString priceKey(const clsMtl &m)
{
    return m.Code + m.Unit + QLatin1Char('K');
}

bool priceFail(QString *error, const QString &why)
{
    // Export and import failures are both logged under the procedure name "LoadProp".
    mdlFile::SaveErrorLog(QStringLiteral("mdlMtl"), QStringLiteral("LoadProp"), QString(), why);
    if (error)
        *error = why;
    return false;
}

// The lines of the grid's data rows; false (with the row named) when a row has none.
bool priceLines(const lw::ui::FlexGrid &grid, std::vector<std::shared_ptr<clsMtl>> &lines, QString *why)
{
    // Only rows below the fixed rows are read. The line at index i is the row at fixedRows()+i,
    // and ImportPriceFile relies on that.
    for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
        auto m = grid.rowData(r).object<clsMtl>();
        if (!m) {
            *why = QStringLiteral("第%1行没有商品明细").arg(r - grid.fixedRows() + 1);
            return false;
        }
        lines.push_back(std::move(m));
    }
    return true;
}

// Empties the file's price list and writes the lines; false with the reason.
bool priceWrite(Quarrydb11 &db, const std::vector<std::shared_ptr<clsMtl>> &lines, QString *why)
{
    // The file's price list is replaced, not merged.
    if (!db.ExecSql(QStringLiteral("Delete From Pub_CJPrice"))) {
        *why = db.GetLastError();
        return false;
    }
    // The query returns no rows and only opens a record set to add rows to.
    const auto rs = db.OpenRs(QStringLiteral("Select * From Pub_CJPrice Where 1=0"));
    if (!rs) {
        *why = db.GetLastError();
        return false;
    }
    int id = 0;
    for (const auto &m : lines) {
        rs->AddNew();
        const QStringList refused = m->Serial(false, *rs);
        // One field that cannot be written stops the whole export, and the caller rolls it back.
        if (!refused.isEmpty()) {
            rs->CancelUpdate();
            *why = QStringLiteral("商品【%1】的字段 %2 无法写入").arg(m->Code, refused.join(QLatin1Char(',')));
            return false;
        }
        // The file's own numbering: lines not yet stored all carry -1.
        rs->Fields(QStringLiteral("ID")) = ++id;
        rs->Update();
    }
    return true;
}

} // namespace

QString MtlTemplatePath()
{
    return mdlFile::JoinPath(mdlSystem::DataFolder(), QStringLiteral("bmMtl.mtl"));
}

// Writes into an existing file in place. Otherwise it copies the template to path+".building",
// writes there and renames it to path only on success, so a failed export leaves no file at path.
// The lines are all written in one transaction.
bool ExportPriceFile(const lw::ui::FlexGrid &grid, const QString &path, QString *error)
{
    QString why;
    std::vector<std::shared_ptr<clsMtl>> lines;
    // Every data row must carry a line before any file is touched.
    if (!priceLines(grid, lines, &why))
        return priceFail(error, why);
    const bool existing = QFileInfo::exists(path);
    const QString target = existing ? path : path + QStringLiteral(".building");
    if (!existing) {
        // A temporary file left from an earlier failed run is removed before the copy.
        QFile::remove(target);
        if (!QFile::copy(MtlTemplatePath(), target))
            return priceFail(error, QStringLiteral("无法由模板【%1】建立商品交换文件【%2】")
                                        .arg(QDir::toNativeSeparators(MtlTemplatePath()),
                                             QDir::toNativeSeparators(path)));
        // The copied template may be read-only, and the owner needs write access to fill it.
        QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
    }
    bool ok = false;
    try {
        // The file is closed when it goes out of scope, which happens before the rename below.
        PriceFile file;
        if (file.open(target, &why)) {
            file.db->BeginTrans();
            ok = priceWrite(*file.db, lines, &why);
            if (ok && !file.db->CommitTrans()) {
                why = file.db->GetLastError();
                ok = false;
            }
            // Rolled back on a write failure or a failed commit.
            if (!ok)
                file.db->RollbackTrans();
        }
    } catch (const std::exception &e) {
        why = QString::fromUtf8(e.what());
        ok = false;
    }
    if (!existing) {
        if (ok && !QFile::rename(target, path)) {
            why = QStringLiteral("无法写入商品交换文件【%1】").arg(QDir::toNativeSeparators(path));
            ok = false;
        }
        // The temporary file is removed whenever the export fails, including a failed rename.
        if (!ok)
            QFile::remove(target);
    }
    // Failures are reported through priceFail, so each one is logged as well.
    return ok ? true : priceFail(error, why);
}

// Reads the file's price list fully, closes the file, and then gives each grid line the costs and
// prices of the entry with the same code and unit. Lines with no entry keep their prices, but
// every data row is still recalculated through UpdateTailGridByRow.
bool ImportPriceFile(lw::ui::FlexGrid &grid, const QString &path, QString *error)
{
    QString why;
    std::vector<std::shared_ptr<clsMtl>> lines;
    if (!priceLines(grid, lines, &why))
        return priceFail(error, why);
    if (!QFileInfo(path).isFile())
        return priceFail(error, QStringLiteral("商品交换文件【%1】不存在").arg(QDir::toNativeSeparators(path)));
    QHash<QString, std::shared_ptr<clsMtl>> entries;
    try {
        PriceFile file;
        if (!file.open(path, &why))
            return priceFail(error, why);
        const auto rs = file.db->OpenRs(QStringLiteral("Select * From Pub_CJPrice Order By ID"));
        if (!rs)
            return priceFail(error, file.db->GetLastError());
        for (; !rs->IsEOF(); rs->MoveNext()) {
            auto e = std::make_shared<clsMtl>();
            e->Serial(true, *rs);
            const QString key = priceKey(*e);
            // For example, two entries for "A1"/"BX" with IDs 3 and 7: the one with ID 3 is used.
            if (!entries.contains(key)) // the first entry of a code and unit wins
                entries.insert(key, e);
        }
    } catch (const std::exception &e) {
        return priceFail(error, QString::fromUtf8(e.what()));
    }
    for (int i = 0; i < int(lines.size()); ++i) {
        clsMtl &m = *lines[std::size_t(i)];
        if (const auto it = entries.constFind(priceKey(m)); it != entries.constEnd()) {
            const clsMtl &e = **it;
            m.CostPrice = e.CostPrice;
            m.SalePrice = e.SalePrice;
            m.SetCJPrice(e.CJPrice());
            // The deal price is set before UpdatePrice is given the entry's price.
            m.UpdatePrice(e.Price());
        }
        UpdateTailGridByRow(grid, grid.fixedRows() + i);
    }
    return true;
}

void ProcImpExpPrice(lw::ui::FlexGrid &grid, int mode)
{
    QString error;
    // Mode 1 imports. Any other mode exports.
    if (mode == 1) {
        QString kind = QStringLiteral("mtl");
        const QString path = mdlFile::ShowOpenFileDlg(QString(), kind, false);
        if (path.isEmpty())
            return;
        if (ImportPriceFile(grid, path, &error))
            lw::MsgBox(QStringLiteral("已经成功导入！"), lw::vbExclamation);
        else
            lw::MsgBox(QStringLiteral("导入价格失败：") + error, lw::vbExclamation);
        return;
    }
    // The dialog starts in the folder kept in gDftPathMtl, with "mtl" as the default extension.
    const QString path = lw::GetSaveFileName(QStringLiteral("另存为..."), kPriceFilter, gDftPathMtl, QStringLiteral("mtl"));
    if (path.isEmpty())
        return;
    if (ExportPriceFile(grid, path, &error))
        lw::MsgBox(QStringLiteral("已经成功导出！"), lw::vbExclamation);
    else
        lw::MsgBox(QStringLiteral("导出价格失败：") + error, lw::vbExclamation);
}

} // namespace mdlMtl
