#pragma once
// The consumption desk: every room and hand tag of the running product as a tile grouped by its group, in
// the colour of its state, with its cell text and its detail text as tool tip; the consumption commands
// (开单, 预订, 增加消费, 交押金, 结账, 并单, 并单查询, 换房, 修改单据, 快速消费, 费用开支) act on the chosen
// tile and are enabled only in the states that allow them. A command opens the consumption window through
// the bill editor's consumption mode; while that mode is not there the desk says so.
// It is the refresh target of the consumption windows (IHotelRefresh) while it is open.
// Threading: UI thread. Errors: a failed read is shown in the desk's status line and logged.
#include "hospitality/HotelDesk.h"

#include <QHash>
#include <QList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace mdlHotel {

class dlgOrderMng : public QWidget, public IHotelRefresh {
    Q_OBJECT
public:
    explicit dlgOrderMng(QWidget *parent = nullptr);
    ~dlgOrderMng() override;

    // The one open desk, or nullptr.
    static dlgOrderMng *OpenInstance();
    // Opens the desk (or brings it forward) with `owner` as its owner.
    static dlgOrderMng *ShowDesk(QWidget *owner);

    void LoadGridGroup() override;
    void LoadMainRs() override;

    // The chosen object (nullptr when none).
    const clsHotel *Selected() const;
    // Chooses the tile of an object by its code; false when none shows it.
    bool SelectCode(const QString &code);
    // Runs a desk command on the chosen object.
    void RunCommand(int msgId);

    QToolButton *commandButton(int msgId) const { return m_commands.value(msgId); }
    QToolButton *tile(const QString &code) const { return m_tiles.value(code); }
    QString statusText() const;

protected:
    // The desk keeps where the user left it.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildKinds();
    // Objects whose cleaning time after their checkout has passed go back to available; true when any did.
    bool releaseCleaned(QStringList *failures);
    void updateCommands();
    void updateLegend();

    QTabWidget *m_tabs = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_legend = nullptr;
    QButtonGroup *m_tileGroup = nullptr;
    QHash<int, QToolButton *> m_commands;
    QHash<QString, QToolButton *> m_tiles;
    QList<HotelDeskKind> m_kinds;
    QString m_selectedCode;
    int m_selectedKind = -1;
};

}  // namespace mdlHotel
