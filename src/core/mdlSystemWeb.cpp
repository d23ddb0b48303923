/*
 * Small desktop and data helpers: opening an address with the desktop's program, copying a file
 * into a binary field, splitting a scale bar code by the global pattern gStrBarCodeMode, and
 * writing pinyin search codes for a grid's rows. GridBuildSName writes through the global gDbAdo
 * connection inside one transaction, gathers the codes during the loop and puts them into the grid
 * only after the loop, and only when no failure was recorded. OpenGridFileUrl builds its address
 * with GridFileUrl from the global gServerHTTP and hands it to GoWebURL. Failures are caught and
 * logged through mdlFile::SaveErrorLog under "mdlSystem" instead of being thrown.
 */
#include "core/mdlSystemWeb.h"

#include "core/mdlFile.h"
#include "core/mdlString.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/SqlQuote.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ShellOpen.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlSystemProgress.h"

#include <QFile>

#include <memory>
#include <utility>
#include <vector>

namespace mdlSystem {

bool GoWebURL(QString &address)
{
    // The trimmed text is written back through the reference, so the caller keeps the trimmed
    // address as well.
    address = address.trimmed();
    // The wait cursor lasts until the function returns, whether the open succeeds or throws.
    lw::WaitCursor wait;
    try {
        return lw::shellOpen(address);
    } catch (const std::exception &e) {
        // The failing address goes into the log entry, so a bad link can be traced from the log
        // alone.
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("GoWebURL"), address,
                              QString::fromUtf8(e.what()));
    }
    return false;
}

bool SavePicToField(Field &field, const QString &filePath, QString *emptyFileMessage)
{
    try {
        QFile file(filePath);
        if (!file.exists()) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("SavePicToField"), QString(),
                                  QStringLiteral("文件不存在：") + filePath);
            return false;
        }
        // An empty file is treated as handled: the message is shown and true is returned, and the
        // field is not touched.
        if (file.size() == 0) {
            const QString message = filePath + QStringLiteral(" 无 内 容 或 不 存 在 !");
            if (emptyFileMessage)
                *emptyFileMessage = message;
            lw::MsgBox(message, lw::vbOKOnly);
            return true;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("SavePicToField"), QString(),
                                  file.errorString());
            return false;
        }
        // The field is cleared before appending, so earlier contents never stay in front of the
        // new bytes.
        field.SetValue(QVariant());
        // Whole chunks of 1,024 bytes, then the rest.
        constexpr qint64 kChunk = 1024;
        const qint64 length = file.size();
        // Example: a file of 2,500 bytes gives 2 full chunks of 1,024 bytes, then one read of 452
        // bytes for the rest.
        for (qint64 i = 0; i < length / kChunk; ++i)
            field.AppendChunk(file.read(kChunk));
        if (length % kChunk)
            field.AppendChunk(file.read(length % kChunk));
        return true;
    } catch (const std::exception &e) {
        QString description = QString::fromUtf8(e.what());
        // A database error's own text replaces what() in the log, because it carries the driver's
        // message.
        if (const auto *dbe = dynamic_cast<const DbError *>(&e))
            description = dbe->text();
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("SavePicToField"), QString(), description);
        return false;
    }
}

void ParseBarCode(const QString &barCode, QString &goodsCode, double &quantity, double &amount)
{
    // The default pattern is stored in the global, so later calls and other readers see it from
    // then on.
    if (gStrBarCodeMode.isEmpty())
        gStrBarCodeMode = QStringLiteral("FFWWWWWNNNNNC");
    QString w, n, e;
    // Each character takes the role of the pattern letter at the same position. Letters other than
    // W, N and E (such as F and C) drop their character, and characters beyond the pattern's
    // length are ignored.
    for (int i = 0; i < barCode.size(); ++i) {
        if (i >= gStrBarCodeMode.size())
            break;
        const QChar p = gStrBarCodeMode.at(i);
        if (p == QLatin1Char('W'))
            w += barCode.at(i);
        else if (p == QLatin1Char('N'))
            n += barCode.at(i);
        else if (p == QLatin1Char('E'))
            e += barCode.at(i);
    }
    goodsCode = w;
    // Example with the default pattern and bar code "2100123012345": W gives "00123" as goods
    // code, N gives "01234", so the quantity is 12.34.
    quantity = lwconv::leadingNumber(n) / 100.0;
    amount = lwconv::leadingNumber(e) / 100.0;
}

QString GridBuildSName(lw::ui::FlexGrid *grid, const QString &table)
{
    if (!grid)
        return {};
    // With one fixed row, a grid of only 1 row gives last = 0 and nothing is done.
    const int last = grid->rows() - 1;
    if (last <= 0)
        return {};
    const int idCol = grid->colIndex(u"ID");
    const int nameCol = grid->colIndex(u"Name");
    const int sCol = grid->colIndex(u"SName");
    ProgressOn(QStringLiteral("开始转换，请耐心等待！"));
    ProgressTicker ticker(last);
    // One transaction for the whole table: far faster than a commit per row, and a failing row leaves the
    // codes as they were instead of half the table converted under a success message.
    std::unique_ptr<DbTransaction> tx;
    if (gDbAdo)
        tx = std::make_unique<DbTransaction>(*gDbAdo);
    // A transaction that could not start is a failure before any row, so the loop below never
    // runs.
    QString failure = (tx && !tx->ok()) ? gDbAdo->GetLastError() : QString();
    std::vector<std::pair<int, QString>> codes;
    int passedOver = 0;
    // Rows run from the first data row through the last one inclusive; a recorded failure stops
    // the loop.
    for (int r = grid->fixedRows(); r <= last && failure.isEmpty(); ++r) {
        try {
            const auto id = lwconv::strictLong(grid->textMatrix(r, idCol));
            const QString code = mdlString::GetPyCode(grid->textMatrix(r, nameCol));
            // A row without a numeric id must not touch any other row.
            if (id && gDbAdo
                && !gDbAdo->ExecSql(QStringLiteral("Update ") + table + QStringLiteral(" Set SName=") + SqlQuote::text(code)
                                    + QStringLiteral(" Where ID=") + QString::number(*id))) {
                failure = gDbAdo->GetLastError();
                break;
            }
            // The code is kept for the grid even when the row had no numeric id or no connection,
            // since then nothing was written and nothing failed.
            codes.emplace_back(r, code);
        } catch (const std::exception &e) {
            // the row is passed over
            ++passedOver;
            // The log entry names the table and the row number, so the passed-over rows can be
            // found.
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("GridBuildSName"),
                                  table + QStringLiteral(" 行 ") + QString::number(r), QString::fromUtf8(e.what()));
        }
        ticker.step(r);
    }
    // Commit happens only when no row failed. Without a connection there is no transaction, and
    // the codes go straight to the grid.
    if (failure.isEmpty() && tx && !tx->commit())
        failure = gDbAdo->GetLastError();
    if (!failure.isEmpty()) {
        // The transaction is released without commit before the log and the message box are shown.
        tx.reset();
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("GridBuildSName"), table, failure);
        const QString text = QStringLiteral("拼音码生成失败！\n") + failure;
        ProgressOff();
        lw::MsgBox(text, lw::vbExclamation);
        return text;
    }
    // Without an "SName" column the table is still written, but the grid shows nothing new.
    if (sCol >= 0) {
        for (const auto &[row, code] : codes)
            grid->setTextMatrix(row, sCol, code);
    }
    QString done = QStringLiteral("拼音码生成成功！");
    // Rows passed over are told with the result, so that "done" never hides a table left unconverted.
    if (passedOver > 0)
        done += QStringLiteral("\n其中 %1 行未能生成拼音码，详见错误日志。").arg(passedOver);
    lw::MsgBox(done, passedOver > 0 ? lw::vbExclamation : lw::vbInformation);
    ProgressOff();
    return done;
}

void OpenGridFileUrl(lw::ui::FlexGrid *grid)
{
    const int r = grid->row();
    QString url = GridFileUrl(gServerHTTP, grid->textMatrix(r, grid->colIndex(u"FilePath")),
                              grid->textMatrix(r, grid->colIndex(u"FileName")),
                              grid->textMatrix(r, grid->colIndex(u"FileExt")));
    GoWebURL(url);
}

QString GridFileUrl(const QString &serverHttp, const QString &filePath, const QString &fileName,
                    const QString &fileExt)
{
    const QString relative = filePath + QLatin1Char('/') + fileName + QLatin1Char('.') + fileExt;
    if (serverHttp.left(4) == QLatin1String("http"))
        return serverHttp + QLatin1Char('/') + relative;
    return QStringLiteral("http://") + serverHttp + QLatin1Char('/') + relative;
}

} // namespace mdlSystem
