#pragma once
// ShortcutBar: the navigation bar's own widget. It stacks its groups as large buttons (icon and caption)
// up to the number of expanded lines (1 to 9), shows the remaining groups as small icons in the bottom row
// beside the expand button, and above the buttons the selected group's caption and client window.
// A group chosen by the user (button, small icon, or SelectItem from the expand menu) is reported by
// selectedChanged; selecting a group in code with notify false reports nothing. The expand button is
// reported by expandButtonClicked; the bar shows no menu of its own.
// Threading: UI thread only. Errors: none; unknown ids are ignored, the line count is kept within 1..9.
#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

class ShortcutBar : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutBar(QWidget *parent = nullptr);

    static constexpr int kMinLines = 1;
    static constexpr int kMaxLines = 9;

    // Adds a group (id, caption, client window shown while it is selected, icon key); false when the id is
    // taken.
    bool AddItem(int id, const QString &caption, QWidget *client, const QString &iconKey);
    int ItemCount() const { return m_items.size(); }
    QList<int> ItemIds() const;
    QString ItemCaption(int id) const;
    // The groups not shown as large buttons, in the bar's order.
    QList<int> HiddenItemIds() const;
    bool IsItemHidden(int id) const;

    int SelectedItem() const { return m_selected; }
    // Selects the group; with notify, selectedChanged is emitted when the selection changed.
    void SelectItem(int id, bool notify = true);

    int ExpandedLinesCount() const { return m_lines; }
    void SetExpandedLinesCount(int lines);

    // The large group button and the small icon of a group (for tests and the screen).
    QToolButton *LargeButton(int id) const;
    QToolButton *SmallButton(int id) const;
    QToolButton *ExpandButton() const { return m_expand; }

signals:
    void selectedChanged(int id);
    void expandButtonClicked();

private:
    struct Item {
        int id;
        QString caption;
        QWidget *client;
        QToolButton *large;
        QToolButton *small;
    };
    const Item *find(int id) const;
    void relayout();

    QList<Item> m_items;
    int m_selected = 0;
    int m_lines = kMaxLines;
    QLabel *m_title = nullptr;
    QStackedWidget *m_clients = nullptr;
    QVBoxLayout *m_buttons = nullptr;
    QHBoxLayout *m_smallRow = nullptr;
    QToolButton *m_expand = nullptr;
    QWidget *m_empty = nullptr;
};
