#pragma once
// Rewriting a file so that it is either wholly new or wholly old: the new content goes into a
// temporary file in the same folder, every write and the flush to disk are checked, and only then is
// the temporary file renamed over the old one. A failed write (a full disk, a lost device, no right to
// write) leaves the old file exactly as it was and is reported with its reason.
// Threading: any thread; nothing is shared. Errors: nothing throws; the result says what failed.
#include <QByteArray>
#include <QString>

class QFileDevice;

namespace lw {

struct FileSaveResult {
    bool ok = true;
    bool diskFull = false; // the write failed for want of space
    QString error;         // the reason, for the user: "磁盘空间不足【folder】" or "写入文件失败【file】：..."
    explicit operator bool() const { return ok; }
};

// Replaces `path` by `data` (the folder must exist).
FileSaveResult saveFileWhole(const QString &path, const QByteArray &data);

// Writes all of `data` to an open device; false when any part of it was not written.
bool writeWhole(QFileDevice &file, const QByteArray &data);

// The result of a failed write of `path` on `file` (whose errorString tells the reason).
FileSaveResult fileWriteFailure(const QString &path, const QFileDevice &file);

// The message for a file that could not be written: the full disk and its folder when that is the
// reason, else the file and the system's reason.
QString fileWriteFailureText(const QString &path, bool diskFull, const QString &reason);

// The content of a file (or a folder's entries) reaches the disk before the caller goes on, as a rename
// over a live file needs: 0, or the system's error number (0 where the system offers no such call).
int syncToDisk(const QString &path);

// True when the system's reason for a failed write is a full disk (ENOSPC or a quota).
bool isDiskFullReason(const QString &reason);
// The same for a system error number.
bool isDiskFullError(int systemError);

} // namespace lw
