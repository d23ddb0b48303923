#pragma once
// CommandList: one icon list of a command panel (function entries, related functions or reports). Each
// entry carries its key (leading digits = command id, or report id + "K"), an optional tag handed to the
// dispatcher as wParam, and its icon's place in the list. The list's Tag names the configuration table
// that stores its layout ("ListViewPos", "ListRelViewPos"; empty for the report list).
// Positions are read and set in pixels of the list's contents (scrolling does not change them); the
// stored layout keeps them in twips.
// Threading: UI thread only. Errors: none; an entry outside the list has no position (0, 0).
#include <QListWidget>
#include <QString>

class CommandList : public QListWidget {
    Q_OBJECT
public:
    explicit CommandList(QWidget *parent = nullptr);

    QString Tag() const { return m_tag; }
    void SetTag(const QString &tag) { m_tag = tag; }

    // Adds an entry with its key, caption and icon key (the icon set's picture of that key).
    QListWidgetItem *AddEntry(const QString &key, const QString &text, const QString &iconKey);

    static QString EntryKey(const QListWidgetItem *item);
    static QVariant EntryTag(const QListWidgetItem *item);
    static void SetEntryTag(QListWidgetItem *item, const QVariant &tag);
    // The command id of an entry: the value of its key's leading digits (0 when there are none).
    static int EntryCommandId(const QListWidgetItem *item);

    // The entry's top-left corner in the list's contents, and moving it there (free-movement lists keep
    // the place; others lay their entries out again on their own).
    QPoint EntryPos(const QListWidgetItem *item) const;
    void SetEntryPos(QListWidgetItem *item, const QPoint &pos);

    // Drag mode: entries can be moved freely (true) or act on one click and stay in place (false).
    void SetCanDrag(bool canDrag);
    bool CanDrag() const { return m_canDrag; }

    // A new layout of the list (a resize, a font or icon size change) keeps the entries' places.
    void doItemsLayout() override;

protected:
    void dropEvent(QDropEvent *event) override;

private:
    void rememberPlaces();

    QString m_tag;
    bool m_canDrag = false;
};
