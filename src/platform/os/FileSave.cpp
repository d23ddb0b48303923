#include "platform/os/FileSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

#include <QFile>

#include <cerrno>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace lw {

namespace {

// The system error numbers of a full disk on this platform.
QList<int> fileSaveDiskFullErrors()
{
    QList<int> codes{ENOSPC};
#if defined(EDQUOT)
    codes << EDQUOT;
#endif
    return codes;
}

} // namespace

bool isDiskFullError(int systemError)
{
    return fileSaveDiskFullErrors().contains(systemError);
}

bool isDiskFullReason(const QString &reason)
{
    // Qt words most failed system calls as strerror() does, but a full disk in words of its own, which its
    // Chinese catalogue (installed at start) translates ("设备中已没有剩余空间"): all of them are compared.
    static constexpr char kQtNoSpace[] = "No space left on device";
    const QStringList qtWords{QString::fromLatin1(kQtNoSpace), QCoreApplication::translate("QIODevice", kQtNoSpace)};
    for (const QString &words : qtWords) {
        if (!words.isEmpty() && reason.contains(words, Qt::CaseInsensitive))
            return true;
    }
    for (const int code : fileSaveDiskFullErrors()) {
        const QString words = QString::fromLocal8Bit(std::strerror(code));
        if (!words.isEmpty() && reason.contains(words, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString fileWriteFailureText(const QString &path, bool diskFull, const QString &reason)
{
    if (diskFull) {
        return QStringLiteral("磁盘空间不足【%1】，文件【%2】没有保存，请清理磁盘后重试！")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), QDir::toNativeSeparators(path));
    }
    return QStringLiteral("写入文件失败【%1】：%2").arg(QDir::toNativeSeparators(path), reason);
}

FileSaveResult fileWriteFailure(const QString &path, const QFileDevice &file)
{
    FileSaveResult r;
    r.ok = false;
    const QString reason = file.errorString();
    r.diskFull = isDiskFullReason(reason);
    r.error = fileWriteFailureText(path, r.diskFull, reason);
    return r;
}

bool writeWhole(QFileDevice &file, const QByteArray &data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 n = file.write(data.constData() + done, data.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return file.error() == QFileDevice::NoError;
}

FileSaveResult saveFileWhole(const QString &path, const QByteArray &data)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return fileWriteFailure(path, f);
    // The buffered device may take the bytes and fail only when it passes them on: flush before
    // commit, so that the failure is seen while the old file is still in place.
    if (!writeWhole(f, data) || !f.flush()) {
        const FileSaveResult failed = fileWriteFailure(path, f);
        f.cancelWriting();
        return failed;
    }
    if (!f.commit())
        return fileWriteFailure(path, f);
    return {};
}

int syncToDisk(const QString &path)
{
#if defined(Q_OS_UNIX)
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
#else
    Q_UNUSED(path);
    return 0;
#endif
}

} // namespace lw
