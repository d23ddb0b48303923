#include "startup/mdlSystemIni.h"

#include "core/mdlFilePaths.h"
#include "core/mdlReg.h"
#include "core/SystemConv.h"
#include "startup/mdlSystemStartup.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>


namespace mdlSystem {

namespace {

const QString kIniSysInfo = QStringLiteral("SysInfo");

// The installation's support contacts, used when kvsys.ini does not name its own.
const char16_t kIniDftTelePhone[] = u"400-000-0000";
const char16_t kIniDftMobile[] = u"138-0000-0000";
const char16_t kIniDftQQ[] = u"800000000";
const char16_t kIniDftEmail[] = u"support@korvane.example";
const char16_t kIniDftURL[] = u"https://www.korvane.example/";
const char16_t kIniDftURLAdv[] = u"https://www.korvane.example/notice";

QString iniReadText(const QString &key, const QString &dft)
{
    return lwconv::fieldText(gIniFile.ReadStringEx(kIniSysInfo, key, dft));
}

int iniReadNumber(const QString &key, const QString &dft)
{
    return lwconv::leadingLong(iniReadText(key, dft));
}

// A normal file: writable and readable for its owner, whatever it was before.
bool iniMakeNormal(const QString &path)
{
    QFile file(path);
    const QFileDevice::Permissions want = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if ((file.permissions() & want) == want)
        return true;
    return file.setPermissions(file.permissions() | want);
}

bool iniCreateEmptyFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.close();
    return true;
}

bool iniReadableFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    return true;
}

// True when the bytes follow the structure of the Chinese national code page (GBK / GB18030): ASCII, or
// a lead byte 0x81-0xFE followed by a trail byte 0x40-0xFE (not 0x7F), or by digit, lead, digit.
bool iniLooksLikeGb18030(QByteArrayView text)
{
    const auto at = [&text](qsizetype i) { return static_cast<unsigned char>(text[i]); };
    const auto lead = [](unsigned char b) { return b >= 0x81 && b <= 0xFE; };
    const auto digit = [](unsigned char b) { return b >= 0x30 && b <= 0x39; };
    for (qsizetype i = 0; i < text.size();) {
        const unsigned char b = at(i);
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (!lead(b) || i + 1 >= text.size())
            return false;
        const unsigned char t = at(i + 1);
        if (t >= 0x40 && t <= 0xFE && t != 0x7F) {
            i += 2;
            continue;
        }
        if (digit(t) && i + 3 < text.size() && lead(at(i + 2)) && digit(at(i + 3))) {
            i += 4;
            continue;
        }
        return false;
    }
    return true;
}

bool iniFileDamaged(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false; // unreadable files are reported by iniReadableFile
    return IsIniTextDamaged(file.readAll());
}

} // namespace

bool IsIniTextDamaged(const QByteArray &bytes)
{
    QByteArrayView text(bytes);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A)
            return true;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(text);
    Q_UNUSED(decoded);
    // A file saved in the Chinese code page (an installation carried over from the old system) is text
    // too: its keys read as they are, only its Chinese values come out garbled.
    return utf8.hasError() && !iniLooksLikeGb18030(text);
}

QString MsgKvsysDamaged(const QString &path)
{
    return QStringLiteral("系统文件 kvsys.ini 已损坏（含有无法读取的字节），程序不能运行！")
           + QLatin1Char('\r') + path + QLatin1Char('\r')
           + QStringLiteral("请从安装包中恢复该文件，或用文本编辑器改正后再运行程序。");
}

QString KvsysIniPath()
{
    return mdlFile::JoinPath(mdlFile::AppPath(), QStringLiteral("kvsys.ini"));
}

QString WebIniPath()
{
    return mdlFile::JoinPath(mdlFile::AppPath(), QStringLiteral("web.ini"));
}

IniInfoResult InitIniInfo()
{
    IniInfoResult result;
    const QString path = KvsysIniPath();

    // A missing file is reported by the caller and created empty; the run goes on with defaults.
    if (!QFileInfo::exists(path)) {
        result.kvsysWasMissing = true;
        if (!iniCreateEmptyFile(path)) {
            result.status = IniInfoResult::Failed;
            result.failedFile = path;
            return result;
        }
    }
    iniMakeNormal(path);
    if (!iniReadableFile(path)) {
        result.status = IniInfoResult::Failed;
        result.failedFile = path;
        return result;
    }

    result.kvsysDamaged = iniFileDamaged(path);
    if (result.kvsysDamaged)
        result.failedFile = path;

    gIniFile.SpecifyIni(path, true);

    gTelePhone = iniReadText(QStringLiteral("TelePhone"), QString::fromUtf16(kIniDftTelePhone));
    gMobile = iniReadText(QStringLiteral("Mobile"), QString::fromUtf16(kIniDftMobile));
    gQQ = iniReadText(QStringLiteral("QQ"), QString::fromUtf16(kIniDftQQ));
    gMailTo = QStringLiteral("mailto:") + iniReadText(QStringLiteral("Email"), QString::fromUtf16(kIniDftEmail));
    gURL = iniReadText(QStringLiteral("URL"), QString::fromUtf16(kIniDftURL));
    gURLAdv = iniReadText(QStringLiteral("URLAdv"), QString::fromUtf16(kIniDftURLAdv));
    gRunInfo = iniReadNumber(QStringLiteral("RunInfo"), QStringLiteral("1"));
    // Missing in installations older than the demo: they keep starting from the empty template.
    gDemoData = iniReadNumber(QStringLiteral("DemoData"), QStringLiteral("0"));
    gShowDebug = iniReadNumber(QStringLiteral("ShowDebug"), QStringLiteral("1"));
    gFirstRun = iniReadNumber(QStringLiteral("FirstRun"), QStringLiteral("0"));
    gHTProjName = iniReadNumber(QStringLiteral("HTProjName"), QStringLiteral("0"));
    gAnitCodeMode = iniReadNumber(QStringLiteral("AnitCodeMode"), QStringLiteral("0"));
    for (int i = 1; i <= 5; ++i)
        gExternExe[i] = iniReadText(QStringLiteral("ExternExe") + QString::number(i), QString());
    gLanMul = iniReadNumber(QStringLiteral("LanMul"), QStringLiteral("0"));
    gLanDebug = iniReadNumber(QStringLiteral("LanDebug"), QStringLiteral("0"));
    gLanKind = iniReadNumber(QStringLiteral("LanKind"), QStringLiteral("0"));

    if (gLanMul == 1 && gLanKind == 1) {
        gAuditCaption = QStringLiteral("Audit");
        gUnAuditCaption = QStringLiteral("UnAudit");
    }

    // A damaged file is never written (the reset would rewrite it and lose what is left of it).
    if (result.kvsysDamaged)
        return result;

    if (gFirstRun == 1) {
        // First run of a fresh installation: forget the remembered settings and placements of the
        // settings store (kvcfg.ini and the configuration database keep theirs) and run once only.
        mdlReg::DelSettingKey();
        mdlReg::DelPostionKey();
        gIniFile.WriteString(kIniSysInfo, QStringLiteral("FirstRun"), QStringLiteral("0"));
        result.status = IniInfoResult::FirstRun;
        return result;
    }

    const QString web = WebIniPath();
    if (!QFileInfo::exists(web))
        iniCreateEmptyFile(web);
    iniMakeNormal(web);
    return result;
}

} // namespace mdlSystem
