/*
 * The front desk window shows the objects of each desk kind (rooms, tables, hand tags) as
 * state-coloured tiles, one tab per kind. The command buttons are enabled by the selected object,
 * and a chosen command goes to the registered order opener. LoadMainRs is the single refresh path:
 * it releases cleaned objects, reloads every kind and rebuilds tabs and tiles through buildKinds,
 * which restores the tab and the selection. The selection is kept as a code plus a kind index
 * rather than a pointer, because each reload replaces m_kinds. gDesk holds the one open desk,
 * which ShowDesk reuses.
 */
#include "hospitality/dlgOrderMng.h"

#include "core/mdlAccountDb.h"
#include "core/mdlRegPos.h"
#include "core/mdlSoftIdentity.h"
#include "core/mdlSystemProgress.h"
#include "hospitality/HotelBilling.h"
#include "hospitality/HotelStore.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace mdlHotel {

namespace {

// The desk open now. QPointer turns null once the window is deleted (WA_DeleteOnClose), so the
// next ShowDesk builds a new one.
QPointer<dlgOrderMng> gDesk;

// Columns of tiles per group. buildKinds places tile i at row i / 8, column i % 8, so the tenth
// tile (i = 9) lands at row 1, column 1.
constexpr int kTilesPerRow = 8;

// Record texts separate lines by carriage return, while button texts and tool tips break on "\n".
QString lines(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

}  // namespace

// m_status, m_tabs and m_legend are created before LoadMainRs runs at the end, since the load
// writes into all three.
dlgOrderMng::dlgOrderMng(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("dlgOrderMng"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("消费台"));
    auto *outer = new QVBoxLayout(this);

    auto *bar = new QHBoxLayout;
    for (const HotelDeskCommand &c : HotelDeskCommands()) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("cmd%1").arg(c.msgId));
        b->setText(QString::fromUtf16(c.caption));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        const int id = c.msgId;
        // The message id is copied into the capture because c only refers into the command list
        // during the loop.
        connect(b, &QToolButton::clicked, this, [this, id] { RunCommand(id); });
        m_commands.insert(c.msgId, b);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    auto *refresh = new QToolButton(this);
    refresh->setObjectName(QStringLiteral("cmdRefresh"));
    refresh->setText(QStringLiteral("刷新"));
    connect(refresh, &QToolButton::clicked, this, [this] { LoadMainRs(); });
    bar->addWidget(refresh);
    // The desk is a window of its own beside the main window: it closes from its own button too.
    auto *quit = new QToolButton(this);
    quit->setObjectName(QStringLiteral("cmdExit"));
    quit->setText(QStringLiteral("退出"));
    connect(quit, &QToolButton::clicked, this, &QWidget::close);
    bar->addWidget(quit);
    outer->addLayout(bar);

    m_legend = new QLabel(this);
    m_legend->setObjectName(QStringLiteral("lblLegend"));
    m_legend->setTextFormat(Qt::RichText);
    outer->addWidget(m_legend);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabKinds"));
    outer->addWidget(m_tabs, 1);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { updateLegend(); });

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    outer->addWidget(m_status);

    m_tileGroup = new QButtonGroup(this);
    m_tileGroup->setExclusive(true);

    gDesk = this;
    // The destructor clears this registration again, but only while it still points at this desk.
    SetHotelRefreshTarget(this);
    resize(980, 620);
    // Opened the first time it stands centred on the main window; later where the user left it.
    mdlReg::LoadFormPos(this);
    LoadMainRs();
    // Rooms come out of cleaning while the desk stands open: looked at once a minute.
    auto *cleaningClock = new QTimer(this);
    cleaningClock->setInterval(60 * 1000);
    connect(cleaningClock, &QTimer::timeout, this, [this] {
        QStringList failures;
        // A full reload happens only when some object left cleaning. Otherwise the tiles stay and
        // only failure texts, if any, reach the status line.
        if (releaseCleaned(&failures))
            LoadMainRs();
        else if (!failures.isEmpty())
            m_status->setText(failures.join(QStringLiteral("；")));
    });
    cleaningClock->start();
}

// Returns true when at least one object of any kind left cleaning, and collects each kind's error
// text in failures. Returns false without a database.
bool dlgOrderMng::releaseCleaned(QStringList *failures)
{
    if (!gDbAdo)
        return false;
    bool any = false;
    for (const HotelDeskKind &k : HotelDeskKinds(gSoftID)) {
        // Hand tags need no cleaning: a checkout hands them back available.
        if (k.table.compare(QLatin1String("YL_SP"), Qt::CaseInsensitive) == 0)
            continue;
        QString why;
        const QStringList freed = ReleaseCleanedObjects(*gDbAdo, k.table, gHotelJFSet.value(8), QDateTime::currentDateTime(), &why);
        // any stays true once a kind freed something, and the loop goes on so every kind gets its
        // release.
        any = any || !freed.isEmpty();
        if (!why.isEmpty() && failures)
            failures->append(why);
    }
    return any;
}

void dlgOrderMng::closeEvent(QCloseEvent *event)
{
    // The position is saved on every close so that LoadFormPos places the next desk where this one
    // stood.
    mdlReg::SaveFormPos(this);
    QWidget::closeEvent(event);
}

dlgOrderMng::~dlgOrderMng()
{
    // Checked first so that a target registered by another window is not cleared.
    if (HotelRefreshTarget() == this)
        SetHotelRefreshTarget(nullptr);
}

dlgOrderMng *dlgOrderMng::OpenInstance()
{
    return gDesk.data();
}

dlgOrderMng *dlgOrderMng::ShowDesk(QWidget *owner)
{
    dlgOrderMng *desk = gDesk.data();
    if (!desk)
        desk = new dlgOrderMng(owner);
    desk->show();
    // The off-screen platform (tests) cannot raise windows and says so.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        desk->raise();
        desk->activateWindow();
    }
    return desk;
}

void dlgOrderMng::LoadMainRs()
{
    QStringList failures;
    // Releasing before reading makes freed rooms show as available in this same load. The result
    // is not needed here because a reload follows anyway.
    releaseCleaned(&failures);
    m_kinds = HotelDeskKinds(gSoftID);
    // A kind that fails to load stays in m_kinds, and its reason joins the status text.
    for (HotelDeskKind &k : m_kinds) {
        QString why;
        if (!LoadHotelDeskKind(k, &why))
            failures << why;
    }
    buildKinds();
    // With no failures the join is empty, which clears an older message.
    m_status->setText(failures.join(QStringLiteral("；")));
}

void dlgOrderMng::LoadGridGroup()
{
    // The objects change state with every confirmed bill; the groups rarely do. Reading both again keeps
    // one path for both refreshes.
    LoadMainRs();
}

void dlgOrderMng::buildKinds()
{
    // Read before the tabs are removed, since removing them moves the current index.
    const int currentTab = m_tabs->currentIndex();
    // Buttons are taken out of the exclusive group first, and the tiles themselves go with their
    // tab page.
    for (QAbstractButton *b : m_tileGroup->buttons())
        m_tileGroup->removeButton(b);
    m_tiles.clear();
    while (m_tabs->count() > 0) {
        QWidget *w = m_tabs->widget(0);
        m_tabs->removeTab(0);
        w->deleteLater();
    }
    for (int k = 0; k < m_kinds.size(); ++k) {
        const HotelDeskKind &kind = m_kinds[k];
        auto *scroll = new QScrollArea(m_tabs);
        scroll->setWidgetResizable(true);
        auto *content = new QWidget(scroll);
        auto *v = new QVBoxLayout(content);
        int count = 0;
        for (const HotelDeskGroup &g : kind.groups) {
            auto *box = new QGroupBox(g.name, content);
            auto *grid = new QGridLayout(box);
            for (int i = 0; i < g.objects.size(); ++i) {
                const clsHotel &h = g.objects[i];
                auto *t = new QToolButton(box);
                t->setObjectName(QStringLiteral("tile") + h.Code);
                t->setCheckable(true);
                t->setText(lines(h.GetCellText(1)));
                // GetDetailText is not const (GetYYTime turns an empty BeginDate into now), so it
                // runs on a copy and m_kinds keeps the loaded values.
                clsHotel copy = h;
                QString tip = lines(copy.GetDetailText(gSoftID));
                // Trailing line breaks are chopped so the tool tip has no empty last line.
                while (tip.endsWith(QLatin1Char('\n')))
                    tip.chop(1);
                t->setToolTip(tip);
                // One size for every tile of the usual five lines, so that the rows line up.
                t->setMinimumSize(104, 100);
                t->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
                const QColor c = HotelStateColor(h.State);
                t->setStyleSheet(QStringLiteral("QToolButton{background:%1;border:1px solid #707070;border-radius:4px;padding:3px;}"
                                                "QToolButton:checked{border:3px solid #1a3fa0;}")
                                     .arg(c.name()));
                const QString code = h.Code;
                // Captures the code and the kind index, not a pointer into m_kinds, which the next
                // reload replaces.
                connect(t, &QToolButton::clicked, this, [this, code, k] {
                    m_selectedCode = code;
                    m_selectedKind = k;
                    updateCommands();
                });
                m_tileGroup->addButton(t);
                m_tiles.insert(h.Code, t);
                grid->addWidget(t, i / kTilesPerRow, i % kTilesPerRow);
                ++count;
            }
            // The stretch column after the eight tile columns keeps the tiles packed to the left.
            grid->setColumnStretch(kTilesPerRow, 1);
            v->addWidget(box);
        }
        // count covers every group of the kind. It also goes into the tab caption, e.g. "房间（12）".
        if (count == 0) {
            auto *empty = new QLabel(QStringLiteral("没有%1。可在%1资料中增加。").arg(kind.caption), content);
            empty->setObjectName(QStringLiteral("lblEmpty"));
            v->addWidget(empty);
        }
        v->addStretch(1);
        scroll->setWidget(content);
        m_tabs->addTab(scroll, QStringLiteral("%1（%2）").arg(kind.caption).arg(count));
    }
    // The old tab comes back only if it still exists; a later SelectCode may switch to the
    // selected object's tab instead.
    if (currentTab >= 0 && currentTab < m_tabs->count())
        m_tabs->setCurrentIndex(currentTab);
    // The selection is kept only when its code is still found. SelectCode then rechecks the tile
    // and tab; otherwise the selection is cleared and the commands are judged with no object.
    if (!m_selectedCode.isEmpty() && !SelectCode(m_selectedCode))
        m_selectedCode.clear();
    updateLegend();
    updateCommands();
}

void dlgOrderMng::updateLegend()
{
    // The counts of the kind on show: under 房间 the rooms, under 手牌 the hand tags.
    int counts[7] = {};
    const int shown = m_tabs->currentIndex();
    if (shown >= 0 && shown < m_kinds.size())
        for (const HotelDeskGroup &g : m_kinds[shown].groups)
            for (const clsHotel &h : g.objects)
                if (h.State >= 0 && h.State <= 6)
                    ++counts[h.State];
    QString html;
    for (int s = 0; s <= 6; ++s) {
        // A blank record with only State set gives the state's name from GetStrState.
        clsHotel h;
        h.State = s;
        html += QStringLiteral("<span style=\"background:%1;\">&nbsp;%2 %3&nbsp;</span>&nbsp;&nbsp;")
                    .arg(HotelStateColor(s).name(), h.GetStrState())
                    .arg(counts[s]);
    }
    m_legend->setText(html);
}

// Looks for the selected code only within the selected kind. Returns nullptr when nothing is
// selected or the kind index no longer fits after a reload.
const clsHotel *dlgOrderMng::Selected() const
{
    if (m_selectedCode.isEmpty() || m_selectedKind < 0 || m_selectedKind >= m_kinds.size())
        return nullptr;
    for (const HotelDeskGroup &g : m_kinds[m_selectedKind].groups)
        for (const clsHotel &h : g.objects)
            if (h.Code == m_selectedCode)
                return &h;
    return nullptr;
}

bool dlgOrderMng::SelectCode(const QString &code)
{
    for (int k = 0; k < m_kinds.size(); ++k)
        for (const HotelDeskGroup &g : m_kinds[k].groups)
            for (const clsHotel &h : g.objects)
                if (h.Code == code) {
                    m_selectedCode = code;
                    m_selectedKind = k;
                    if (QToolButton *t = m_tiles.value(code))
                        t->setChecked(true);
                    m_tabs->setCurrentIndex(k);
                    updateCommands();
                    return true;
                }
    return false;
}

void dlgOrderMng::updateCommands()
{
    const clsHotel *h = Selected();
    for (auto it = m_commands.constBegin(); it != m_commands.constEnd(); ++it) {
        // An empty refusal enables the command. The refusal text becomes the button's tool tip, so
        // a disabled command shows why.
        const QString refusal = HotelCommandRefusal(it.key(), h);
        it.value()->setEnabled(refusal.isEmpty());
        it.value()->setToolTip(refusal);
    }
}

QString dlgOrderMng::statusText() const
{
    return m_status->text();
}

void dlgOrderMng::RunCommand(int msgId)
{
    const clsHotel *selected = Selected();
    // Checked again on run, not only through the enabled state, since Selected may be null or
    // changed since the buttons were updated.
    const QString refusal = HotelCommandRefusal(msgId, selected);
    const QString caption = HotelDeskCaption(msgId);
    if (!refusal.isEmpty()) {
        m_status->setText(refusal);
        return;
    }
    HotelOpenRequest request;
    request.msgId = msgId;
    if (selected) {
        // Copies: a reload below replaces the objects and kinds these would point into.
        const QString code = selected->Code;
        const QString kindCaption = m_kinds[m_selectedKind].caption;
        const QString table = m_kinds[m_selectedKind].table;
        const int isHotel = m_kinds[m_selectedKind].isHotel;
        // The object as it is stored now: another desk may have changed it since the tiles were read.
        const std::optional<clsHotel> now = GetHotelByCode(code, table);
        if (!now) {
            LoadMainRs();
            m_status->setText(QStringLiteral("%1 %2 已不存在，已重新读取。").arg(kindCaption, code));
            return;
        }
        // Only state and bill code are compared; other stored changes pass through into the
        // request.
        if (now->State != selected->State || now->BillCode != selected->BillCode) {
            LoadMainRs();
            // After the reload the same object is selected again, so the user only has to choose
            // the command anew.
            SelectCode(code);
            m_status->setText(QStringLiteral("%1 %2 已被其他操作员修改，已重新读取，请再选择命令。").arg(kindCaption, code));
            return;
        }
        request.object = *now;
        // IsHotel comes from the kind, not from the stored row.
        request.object.IsHotel = isHotel;
        // The consumption window works on the object with its open bill (guest, amounts), as the tile shows it.
        QString billWhy;
        if (!ReadHotelBill(request.object, &billWhy)) {
            m_status->setText(billWhy);
            return;
        }
        // Without a selection the order type is derived with isHotel 0.
        request.orderType = HotelDeskOrderType(msgId, isHotel, gSoftID);
    } else {
        request.orderType = HotelDeskOrderType(msgId, 0, gSoftID);
    }
    const HotelOrderOpener &opener = HotelOrderOpenerFn();
    // With no opener registered, the text goes to both the desk's status line and the main status
    // text.
    if (!opener) {
        const QString text = QStringLiteral("【") + caption + QStringLiteral("】的消费单窗口还没有提供");
        m_status->setText(text);
        mdlSystem::ShowStatusText(text);
        return;
    }
    QString why;
    // A message box appears only when the opener fails with a reason; a failure with an empty
    // reason stays silent.
    if (!opener(request, &why) && !why.isEmpty())
        lw::MsgBox(why, lw::vbExclamation);
}

}  // namespace mdlHotel
