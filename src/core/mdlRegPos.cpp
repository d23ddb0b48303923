#include "core/mdlRegPos.h"

#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/ScreenFit.h"
#include "core/SystemConv.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QApplication>
#include <QMainWindow>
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

// The main window a top-level window opens over: its parent's window when that is shown, else the shown main
// window of the program; nullptr for the main window itself and before one is shown.
QWidget *posHostWindow(const QWidget *form)
{
    if (QWidget *parent = form->parentWidget() ? form->parentWidget()->window() : nullptr;
        parent && parent != form && parent->isVisible())
        return parent;
    if (qobject_cast<const QMainWindow *>(form))
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != form && w->isVisible() && qobject_cast<QMainWindow *>(w))
            return w;
    }
    return nullptr;
}

// The menu bar of the program's main window in screen coordinates (empty when there is none in sight).
QRect posHostMenuBar(const QWidget *form, const QWidget *host)
{
    const QMainWindow *main = qobject_cast<const QMainWindow *>(host);
    for (const QWidget *w = host; !main && w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        main = qobject_cast<const QMainWindow *>(w);
    if (!main || main == form || !main->isVisible())
        return QRect();
    const QWidget *bar = main->menuWidget();
    if (!bar || !bar->isVisible())
        return QRect();
    return QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
}

// Where a window that has not been placed yet will appear: centred over the window it opens over, else on its
// screen. A window counts as placed once code moved it; a dialog is placed by Qt only after its own show
// handler, and a plain window by nobody, so reading x()/y() there gives 0,0, and storing that would pin every
// new window over the main window's menu bar.
QPoint posStartPosition(const QWidget *form, bool forLoad)
{
    if ((!forLoad && form->isVisible()) || form->testAttribute(Qt::WA_Moved) || !form->isWindow())
        return form->pos();
    const QWidget *host = posHostWindow(form);
    const QRect area = host ? host->frameGeometry() : (form->screen() ? form->screen()->availableGeometry() : QRect());
    const QRect frame(form->pos(), form->frameGeometry().size().expandedTo(form->sizeHint()));
    return PlacementPosition(frame, false, area, QRect(), QRect());
}

PosPlacement posCurrentPlacement(const QWidget *form, bool forLoad = false)
{
    PosPlacement p;
    p.state = FormWindowState(form);
    const QPoint at = posStartPosition(form, forLoad);
    p.left = PixelsToTwips(form, at.x());
    p.top = PixelsToTwips(form, at.y());
    p.width = PixelsToTwips(form, form->width());
    p.height = PixelsToTwips(form, form->height());
    return p;
}

// A value of 0 stands for the form's current value.
PosPlacement posWithCurrentForZero(const QWidget *form, PosPlacement p)
{
    const PosPlacement cur = posCurrentPlacement(form, true);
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
    // A stored top-level window that would cover the main window's menu bar, or lies off every screen, opens
    // centred over the main window as a new one does.
    if (form->isWindow() && !sizeOnly) {
        const QWidget *host = posHostWindow(form);
        const QMargins frame = lw::ui::FitFrameMargins(form);
        const QRect stored(x, y, w + frame.left() + frame.right(), h + frame.top() + frame.bottom());
        const QRect hostRect = host ? host->frameGeometry() : area;
        const QPoint at = PlacementPosition(stored, true, hostRect, posHostMenuBar(form, host), area);
        x = at.x();
        y = at.y();
    }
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

QPoint PlacementPosition(const QRect &frame, bool stored, const QRect &host, const QRect &menuBar,
                         const QRect &available)
{
    const auto centred = [&frame](const QRect &over) {
        return QPoint(over.x() + (over.width() - frame.width()) / 2, over.y() + (over.height() - frame.height()) / 2);
    };
    if (!stored)
        return host.isValid() ? centred(host) : frame.topLeft();
    const bool overMenu = menuBar.isValid() && frame.intersects(menuBar);
    // The title bar is what the user drags the window by: a window is in view when that strip is.
    const QRect titleStrip(frame.topLeft(), QSize(frame.width(), std::min(frame.height(), 24)));
    const bool offScreen = available.isValid() && !available.intersects(titleStrip);
    if ((overMenu || offScreen) && host.isValid())
        return centred(host);
    return frame.topLeft();
}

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
