#include "core/mdlRegPos.h"

#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/ScreenFit.h"
#include "core/SystemConv.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

int gRegInDb = 0;
std::shared_ptr<Quarrydb11> gDbReg;

namespace mdlReg {

namespace {

FormLanHook &posFormLanHook()
{
    static FormLanHook hook;
    return hook;
}

struct PosPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int state = 0;
};

double posTwipsPerPixel(const QWidget *form)
{
    const int dpi = form ? form->logicalDpiX() : 96;
    return 1440.0 / double(dpi > 0 ? dpi : 96);
}

// Where a window that has never been shown nor moved will appear: centred over its visible parent window,
// else on its screen. Qt only decides this when the window is first shown, so reading x()/y() before that
// gives 0,0, and storing that would pin every new window to the top-left corner.
QPoint posStartPosition(const QWidget *form)
{
    if (form->isVisible() || form->testAttribute(Qt::WA_Moved) || !form->isWindow())
        return form->pos();
    const QSize size = form->frameGeometry().size().expandedTo(form->sizeHint());
    const QWidget *parent = form->parentWidget() ? form->parentWidget()->window() : nullptr;
    QRect area;
    if (parent && parent->isVisible())
        area = parent->frameGeometry();
    else if (const QScreen *screen = form->screen())
        area = screen->availableGeometry();
    if (!area.isValid())
        return form->pos();
    return QPoint(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

PosPlacement posCurrentPlacement(const QWidget *form)
{
    PosPlacement p;
    p.state = FormWindowState(form);
    const QPoint at = posStartPosition(form);
    p.left = PixelsToTwips(form, at.x());
    p.top = PixelsToTwips(form, at.y());
    p.width = PixelsToTwips(form, form->width());
    p.height = PixelsToTwips(form, form->height());
    return p;
}

// A value of 0 stands for the form's current value.
PosPlacement posWithCurrentForZero(const QWidget *form, PosPlacement p)
{
    const PosPlacement cur = posCurrentPlacement(form);
    if (p.state == 0)
        p.state = cur.state;
    if (p.left == 0)
        p.left = cur.left;
    if (p.top == 0)
        p.top = cur.top;
    if (p.width == 0)
        p.width = cur.width;
    if (p.height == 0)
        p.height = cur.height;
    return p;
}

void posApplyPlacement(QWidget *form, const PosPlacement &p, bool sizeOnly)
{
    int w = TwipsToPixels(form, p.width);
    int h = TwipsToPixels(form, p.height);
    int x = TwipsToPixels(form, p.left);
    int y = TwipsToPixels(form, p.top);
    // A window larger than the screen, or stored on a wider or another screen, is brought inside it: no part
    // of it (its buttons least of all) may be out of reach. A workspace child stored in a wider workspace is
    // brought inside the workspace the same way.
    const QRect area = lw::ui::FitArea(form);
    if (area.isValid()) {
        // The frame (title bar and borders) counts: a window exactly as high as the screen would leave
        // its lowest buttons below the task bar.
        const QMargins frame = lw::ui::FitFrameMargins(form);
        w = std::max(1, std::min(w, area.width() - frame.left() - frame.right()));
        h = std::max(1, std::min(h, area.height() - frame.top() - frame.bottom()));
        x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - w - frame.left() - frame.right()));
        y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - h - frame.top() - frame.bottom()));
    }
    if (!sizeOnly)
        form->move(x, y);
    form->resize(w, h);
    // A window is never restored minimized.
    const int state = p.state == 1 ? 0 : p.state;
    Qt::WindowStates ws = form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    if (state == 2)
        ws |= Qt::WindowMaximized;
    form->setWindowState(ws);
}

void posApplyTexts(QWidget *form, const QString &entry)
{
    if (posFormLanHook())
        posFormLanHook()(form, entry, form->windowTitle());
}

QString posRegistryKey(const QString &entry)
{
    return gRegPosKey + QLatin1Char('\\') + entry;
}

int posNumberOf(Recordset &rs, const char *column)
{
    const QString name = QLatin1String(column);
    if (!rs.HasField(name))
        return 0;
    return lwconv::roundHalfEven(lwconv::leadingNumber(rs.Fields(name).Text()));
}

void posLoadFormPosRegistry(QWidget *form, const QString &suffix, bool sizeOnly, PosPlacement p)
{
    p = posWithCurrentForZero(form, p);
    const QString entry = FormEntryName(form, suffix);
    const QString key = posRegistryKey(entry);
    p.state = GetRegLong(HKEY_CURRENT_USER, key, QStringLiteral("State"), p.state);
    p.left = GetRegLong(HKEY_CURRENT_USER, key, QStringLiteral("Left"), p.left);
    p.top = GetRegLong(HKEY_CURRENT_USER, key, QStringLiteral("Top"), p.top);
    p.width = GetRegLong(HKEY_CURRENT_USER, key, QStringLiteral("Width"), p.width);
    p.height = GetRegLong(HKEY_CURRENT_USER, key, QStringLiteral("Height"), p.height);
    posApplyPlacement(form, p, sizeOnly);
    posApplyTexts(form, entry);
}

// A placement lost for want of disk space is told once (NoteStoreDiskFull), with the folder of the
// database that holds the placements.
void posNoteDiskFull(const std::exception &e)
{
    const auto *dbe = dynamic_cast<const DbError *>(&e);
    if (!dbe || dbe->category() != DbError::Category::DiskFull)
        return;
    const QString source = gDbReg ? gDbReg->GetDataSource() : QString();
    NoteStoreDiskFull(source.isEmpty() ? QString() : QFileInfo(source).absolutePath());
}

} // namespace

void SetRegDb(const std::shared_ptr<Quarrydb11> &db)
{
    gRegInDb = 1;
    gDbReg = db;
}

QString FormEntryName(const QWidget *form, const QString &suffix)
{
    if (!form)
        return suffix;
    // A frame that carries another window's placement (a workspace frame around a child window) names it.
    QString name = form->property(kPlacementNameProperty).toString();
    if (name.isEmpty())
        name = form->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(form->metaObject()->className());
    return name + suffix;
}

int PixelsToTwips(const QWidget *form, int pixels)
{
    return lwconv::roundHalfEven(double(pixels) * posTwipsPerPixel(form));
}

int TwipsToPixels(const QWidget *form, int twips)
{
    return lwconv::roundHalfEven(double(twips) / posTwipsPerPixel(form));
}

int FormWindowState(const QWidget *form)
{
    if (!form)
        return 0;
    if (form->windowState() & Qt::WindowMinimized)
        return 1;
    if (form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return 2;
    return 0;
}

FormLanHook SetFormLanHook(FormLanHook hook)
{
    FormLanHook old = posFormLanHook();
    posFormLanHook() = std::move(hook);
    return old;
}

void InitFormLan(QWidget *control, const QString &entryName, const QString &caption)
{
    if (control && posFormLanHook())
        posFormLanHook()(control, entryName, caption);
}

void LoadFormPos(QWidget *form, bool sizeOnly, int left, int top, int width, int height, int state)
{
    LoadFormPosEx(form, QString(), sizeOnly, left, top, width, height, state);
}

void LoadFormPosEx(QWidget *form, const QString &suffix, bool sizeOnly, int left, int top, int width, int height,
                   int state)
{
    if (!form)
        return;
    if (gRegInDb == 1) {
        LoadFormPosDb(form, suffix, false, 0, 0, 0, 0, 0);
        return;
    }
    posLoadFormPosRegistry(form, suffix, sizeOnly, PosPlacement{left, top, width, height, state});
}

void LoadFormPosDb(QWidget *form, const QString &suffix, bool sizeOnly, int left, int top, int width, int height,
                   int state)
{
    if (!form)
        return;
    PosPlacement p = posWithCurrentForZero(form, PosPlacement{left, top, width, height, state});
    const QString entry = FormEntryName(form, suffix);
    try {
        if (gDbReg) {
            const auto rs = gDbReg->OpenRs(QStringLiteral("Select * From RegPostion Where Name =") + SqlQuote::text(entry));
            if (rs) {
                if (!rs->IsEOF()) {
                    p.state = posNumberOf(*rs, "State");
                    p.left = posNumberOf(*rs, "Left");
                    p.top = posNumberOf(*rs, "Top");
                    p.width = posNumberOf(*rs, "Width");
                    p.height = posNumberOf(*rs, "Height");
                } else {
                    // First load of this window: its current placement becomes the stored one.
                    rs->AddNew();
                    rs->Fields(QStringLiteral("Name")).SetValue(entry);
                    rs->Fields(QStringLiteral("State")).SetValue(p.state);
                    rs->Fields(QStringLiteral("Left")).SetValue(p.left);
                    rs->Fields(QStringLiteral("Top")).SetValue(p.top);
                    rs->Fields(QStringLiteral("Width")).SetValue(p.width);
                    rs->Fields(QStringLiteral("Height")).SetValue(p.height);
                    rs->Update();
                }
            }
        }
    } catch (const std::exception &e) {
        // A placement that cannot be read or stored leaves the window as it is; the failure is on record.
        mdlFile::SaveErrorLog(QStringLiteral("mdlReg"), QStringLiteral("LoadFormPosDb"), entry, QString::fromUtf8(e.what()));
        posNoteDiskFull(e);
    }
    // A window never opens collapsed.
    if (p.width < 500)
        p.width = 3000;
    if (p.height < 500)
        p.height = 3000;
    posApplyPlacement(form, p, sizeOnly);
    posApplyTexts(form, entry);
    LoadCtrlFont(form);
}

bool HasFormPos(const QWidget *form, const QString &suffix, int *state)
{
    if (!form)
        return false;
    const QString entry = FormEntryName(form, suffix);
    if (gRegInDb != 1) {
        constexpr int kNone = -2147483647;
        const int stored = GetRegLong(HKEY_CURRENT_USER, posRegistryKey(entry), QStringLiteral("State"), kNone);
        if (stored == kNone)
            return false;
        if (state)
            *state = stored;
        return true;
    }
    if (!gDbReg)
        return false;
    try {
        const auto rs = gDbReg->OpenRsParams(QStringLiteral("Select State From RegPostion Where Name=?"), {entry});
        if (!rs)
            throw gDbReg->LastError();
        if (rs->IsEOF())
            return false;
        if (state)
            *state = posNumberOf(*rs, "State");
        return true;
    } catch (const std::exception &e) {
        // Nothing readable counts as nothing stored: the window opens as a first time.
        mdlFile::SaveErrorLog(QStringLiteral("mdlReg"), QStringLiteral("HasFormPos"), entry, QString::fromUtf8(e.what()));
        return false;
    }
}

bool SaveFormPos(QWidget *form)
{
    return SaveFormPosEx(form, QString());
}

bool SaveFormPosEx(QWidget *form, const QString &suffix)
{
    if (!form)
        return false;
    if (gRegInDb == 1)
        return SaveFormPosDb(form, suffix);
    const PosPlacement p = posCurrentPlacement(form);
    const QString key = posRegistryKey(FormEntryName(form, suffix));
    SetRegValue(HKEY_CURRENT_USER, key, QStringLiteral("State"), p.state, true);
    if (p.state == 0) {
        SetRegValue(HKEY_CURRENT_USER, key, QStringLiteral("Left"), p.left, true);
        SetRegValue(HKEY_CURRENT_USER, key, QStringLiteral("Top"), p.top, true);
        SetRegValue(HKEY_CURRENT_USER, key, QStringLiteral("Width"), p.width, true);
        SetRegValue(HKEY_CURRENT_USER, key, QStringLiteral("Height"), p.height, true);
    }
    return true;
}

bool SaveFormPosDb(QWidget *form, const QString &suffix, DbError *error)
{
    if (!form || !gDbReg)
        return false;
    const PosPlacement p = posCurrentPlacement(form);
    const QString entry = FormEntryName(form, suffix);
    try {
        const auto rs = gDbReg->OpenRs(QStringLiteral("Select * From RegPostion Where Name =") + SqlQuote::text(entry));
        if (!rs)
            throw gDbReg->LastError();
        if (!rs->IsEOF())
            rs->MoveFirst();
        else
            rs->AddNew();
        rs->Fields(QStringLiteral("Name")).SetValue(entry);
        rs->Fields(QStringLiteral("State")).SetValue(p.state);
        if (p.state == 0) {
            rs->Fields(QStringLiteral("Left")).SetValue(p.left);
            rs->Fields(QStringLiteral("Top")).SetValue(p.top);
            rs->Fields(QStringLiteral("Width")).SetValue(p.width);
            rs->Fields(QStringLiteral("Height")).SetValue(p.height);
        }
        rs->Update();
        return true;
    } catch (const std::exception &e) {
        // The placement is not stored (the row is written whole or not at all); the failure is on
        // record and returned.
        QString description = QString::fromUtf8(e.what());
        const auto *dbe = dynamic_cast<const DbError *>(&e);
        if (dbe)
            description = dbe->text();
        mdlFile::SaveErrorLog(QStringLiteral("mdlReg"), QStringLiteral("SaveFormPosDb"), entry, description);
        posNoteDiskFull(e);
        if (error)
            *error = dbe ? *dbe : DbError(DbError::Category::Other, description);
        return false;
    }
}

} // namespace mdlReg
