#pragma once
// Small helpers of mdlSystem for one job each: open a web address or file with the desktop's
// program, store a file's bytes in a binary field, give every row of a record grid its pinyin search
// code, open a grid row's attachment on the file web server, and split a weighing-scale bar code.
// (SqlToServer of the same group lives with the data layer: core/mdlSystemSql.h.)
// Threading: user-interface thread.
// Errors: GoWebURL and SavePicToField log their failures; GridBuildSName writes all codes in one
// transaction and, when the table cannot be written, logs it, writes none, says so and returns that text;
// ParseBarCode passes over failing steps; nothing throws.
#include <QString>

class Field;
namespace lw::ui {
class FlexGrid;
}

namespace mdlSystem {

// Opens the address (trimmed; the caller's text is trimmed too) with the desktop's program. False when it
// is no usable address or the desktop could start no program for it.
bool GoWebURL(QString &address);

// Puts the bytes of the file into the binary field (the caller updates the record). An empty file
// shows the message path + " 无 内 容 或 不 存 在 !" (also handed back in emptyFileMessage) and gives
// true; a missing or unreadable file or a field that refuses the bytes is logged and gives false.
bool SavePicToField(Field &field, const QString &filePath, QString *emptyFileMessage = nullptr);

// Splits a bar code by the pattern gStrBarCodeMode ("FFWWWWWNNNNNC" when empty, and then stored):
// W digits make the goods code, N digits the quantity and E digits the amount (both in hundredths).
void ParseBarCode(const QString &barCode, QString &goodsCode, double &quantity, double &amount);

// Gives every data row of a record grid (columns keyed "ID", "Name" and, when present, "SName") the
// pinyin initials of its name as search code, in the grid and in the table's SName column of the
// account database. A row whose ID is no number is skipped. When done it shows "拼音码生成成功！"
// and returns that text; a grid without data rows does nothing and gives an empty text.
QString GridBuildSName(lw::ui::FlexGrid *grid, const QString &table);

// Opens the attachment of the grid's current row (columns "FilePath", "FileName", "FileExt") on the
// file web server gServerHTTP. A missing column or no current row throws the grid's index error.
void OpenGridFileUrl(lw::ui::FlexGrid *grid);

// The attachment address of a row: http://<server>/<path>/<name>.<ext> ("http" prefixes kept).
QString GridFileUrl(const QString &serverHttp, const QString &filePath, const QString &fileName,
                    const QString &fileExt);

} // namespace mdlSystem
