/*
 * A side bar of groups. Each group has a large checkable text button in a column and a small
 * checkable icon button in a bottom row, and both buttons select it. The first m_lines groups show
 * only their large button and the rest only their small one. Selecting a group writes its caption
 * into the bold title, raises its client page in the stack and checks just its two buttons. The
 * "»" button only re-emits expandButtonClicked.
 */
#include "shell/ShortcutBar.h"

#include "core/mdlIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

ShortcutBar::ShortcutBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("wndShortcutBar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("SelectedCaption"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(m_title);
    m_clients = new QStackedWidget(this);
    // Page shown for groups added without a client window, so the stack always has something to
    // show.
    m_empty = new QWidget(m_clients);
    m_clients->addWidget(m_empty);
    layout->addWidget(m_clients, 1);

    m_buttons = new QVBoxLayout;
    m_buttons->setSpacing(1);
    layout->addLayout(m_buttons);

    m_smallRow = new QHBoxLayout;
    m_smallRow->setSpacing(1);
    m_smallRow->addStretch(1);
    m_expand = new QToolButton(this);
    m_expand->setObjectName(QStringLiteral("ExpandButton"));
    m_expand->setText(QStringLiteral("»"));
    m_expand->setToolTip(QStringLiteral("配置按钮"));
    m_expand->setAutoRaise(true);
    m_smallRow->addWidget(m_expand);
    layout->addLayout(m_smallRow);
    connect(m_expand, &QToolButton::clicked, this, &ShortcutBar::expandButtonClicked);
}

const ShortcutBar::Item *ShortcutBar::find(int id) const
{
    for (const Item &item : m_items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

bool ShortcutBar::AddItem(int id, const QString &caption, QWidget *client, const QString &iconKey)
{
    // A duplicate id is refused before any button is made, and the bar stays unchanged.
    if (find(id))
        return false;
    const QIcon icon = lwcore::IconForKey(iconKey);
    auto *large = new QToolButton(this);
    large->setText(caption);
    large->setIcon(icon);
    large->setIconSize(QSize(24, 24));
    large->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    large->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    large->setMinimumHeight(32);
    large->setCheckable(true);
    large->setAutoRaise(true);
    auto *small = new QToolButton(this);
    small->setIcon(icon);
    small->setIconSize(QSize(16, 16));
    small->setToolTip(caption);
    small->setCheckable(true);
    small->setAutoRaise(true);
    // Several groups may share one client window: it joins the stack once.
    if (client && m_clients->indexOf(client) < 0)
        m_clients->addWidget(client);
    // The order of m_items fixes both the button positions and which groups fall into the large
    // lines.
    m_items.append({id, caption, client, large, small});
    connect(large, &QToolButton::clicked, this, [this, id] { SelectItem(id); });
    connect(small, &QToolButton::clicked, this, [this, id] { SelectItem(id); });
    m_buttons->addWidget(large);
    // Small icons stand left of the stretch, in the bar's order.
    m_smallRow->insertWidget(int(m_items.size()) - 1, small);
    // New buttons start visible, so relayout must run to hide the large or the small one.
    relayout();
    return true;
}

QList<int> ShortcutBar::ItemIds() const
{
    QList<int> ids;
    for (const Item &item : m_items)
        ids.append(item.id);
    return ids;
}

QString ShortcutBar::ItemCaption(int id) const
{
    const Item *item = find(id);
    return item ? item->caption : QString();
}

QList<int> ShortcutBar::HiddenItemIds() const
{
    QList<int> ids;
    // Groups from index m_lines on have only their small icon. For example, with 5 groups and
    // m_lines 3, the result is the ids at indexes 3 and 4. It is empty when m_lines reaches the
    // group count.
    for (qsizetype i = m_lines; i < m_items.size(); ++i)
        ids.append(m_items[i].id);
    return ids;
}

bool ShortcutBar::IsItemHidden(int id) const
{
    return HiddenItemIds().contains(id);
}

void ShortcutBar::SelectItem(int id, bool notify)
{
    const Item *item = find(id);
    if (!item)
        return;
    // Re-selecting the current id still refreshes the title, page and check marks, but it emits no
    // signal. Unknown ids are ignored entirely.
    const bool changed = m_selected != id;
    m_selected = id;
    m_title->setText(item->caption);
    m_clients->setCurrentWidget(item->client ? item->client : m_empty);
    for (const Item &i : m_items) {
        i.large->setChecked(i.id == id);
        i.small->setChecked(i.id == id);
    }
    if (changed && notify)
        emit selectedChanged(id);
}

void ShortcutBar::SetExpandedLinesCount(int lines)
{
    // Out-of-range counts are clamped to kMinLines..kMaxLines rather than rejected.
    m_lines = std::clamp(lines, kMinLines, kMaxLines);
    relayout();
}

QToolButton *ShortcutBar::LargeButton(int id) const
{
    const Item *item = find(id);
    return item ? item->large : nullptr;
}

QToolButton *ShortcutBar::SmallButton(int id) const
{
    const Item *item = find(id);
    return item ? item->small : nullptr;
}

void ShortcutBar::relayout()
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        // Exactly one of each group's two buttons is visible at a time.
        const bool large = i < m_lines;
        m_items[i].large->setVisible(large);
        m_items[i].small->setVisible(!large);
    }
}
