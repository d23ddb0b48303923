#pragma once
// Helpers of the grid tests: a laid-out grid with keyed columns, and a recorder of the grid's events in the
// order they are raised.
#include "MessageGuard.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QApplication>
#include <QStringList>
#include <QAbstractScrollArea>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

namespace flextest {

using lw::ui::FlexGrid;

// A grid with one header row, the row-number column and one column per key, `dataRows` empty data rows.
inline std::unique_ptr<FlexGrid> makeGrid(const QStringList &keys, int dataRows, int fixedRows = 1)
{
    auto g = std::make_unique<FlexGrid>();
    g->setCols(int(keys.size()) + 1);
    g->setFixedCols(1);
    g->setRows(fixedRows + dataRows);
    g->setFixedRows(fixedRows);
    for (int c = 0; c < keys.size(); ++c) {
        g->setColKey(c + 1, keys.at(c));
        for (int r = 0; r < fixedRows; ++r)
            g->setTextMatrix(r, c + 1, keys.at(c));
    }
    return g;
}

// Shows the grid on the offscreen screen and waits until it can take input.
inline void showGrid(FlexGrid &g, QSize size = QSize(640, 400))
{
    g.resize(size);
    lwtest::AllowQtWarnings offscreenHints; // the offscreen platform cannot pass size hints on
    g.show();
    g.activateWindow();
    (void)QTest::qWaitForWindowExposed(&g);
    (void)QTest::qWaitForWindowActive(&g);
    QApplication::processEvents();
    g.view()->setFocus();
    QApplication::processEvents();
}

// Records the grid's events as texts, e.g. "BeforeEdit 1,2". Hooks can answer the out-parameters.
struct EventLog {
    QStringList events;
    std::function<void(int, int, bool *)> onBeforeEdit;
    std::function<void(int, int, bool *)> onStartEdit;
    std::function<void(int, int, bool *)> onValidateEdit;
    std::function<void(int, int, bool *)> onComboCloseUp;
    std::function<void(int, int)> onAfterEdit;

    explicit EventLog(FlexGrid &g)
    {
        QObject::connect(&g, &FlexGrid::beforeEdit, [this](int r, int c, bool *cancel) {
            events << QStringLiteral("BeforeEdit %1,%2").arg(r).arg(c);
            if (onBeforeEdit)
                onBeforeEdit(r, c, cancel);
        });
        QObject::connect(&g, &FlexGrid::startEdit, [this](int r, int c, bool *cancel) {
            events << QStringLiteral("StartEdit %1,%2").arg(r).arg(c);
            if (onStartEdit)
                onStartEdit(r, c, cancel);
        });
        QObject::connect(&g, &FlexGrid::validateEdit, [this](int r, int c, bool *cancel) {
            events << QStringLiteral("ValidateEdit %1,%2").arg(r).arg(c);
            if (onValidateEdit)
                onValidateEdit(r, c, cancel);
        });
        QObject::connect(&g, &FlexGrid::afterEdit, [this](int r, int c) {
            events << QStringLiteral("AfterEdit %1,%2").arg(r).arg(c);
            if (onAfterEdit)
                onAfterEdit(r, c);
        });
        QObject::connect(&g, &FlexGrid::comboDropDown,
                         [this](int r, int c) { events << QStringLiteral("ComboDropDown %1,%2").arg(r).arg(c); });
        QObject::connect(&g, &FlexGrid::comboCloseUp, [this](int r, int c, bool *finish) {
            events << QStringLiteral("ComboCloseUp %1,%2").arg(r).arg(c);
            if (onComboCloseUp)
                onComboCloseUp(r, c, finish);
        });
        QObject::connect(&g, &FlexGrid::cellButtonClick,
                         [this](int r, int c) { events << QStringLiteral("CellButtonClick %1,%2").arg(r).arg(c); });
        QObject::connect(&g, &FlexGrid::afterRowColChange, [this](int oR, int oC, int nR, int nC) {
            events << QStringLiteral("AfterRowColChange %1,%2>%3,%4").arg(oR).arg(oC).arg(nR).arg(nC);
        });
        QObject::connect(&g, &FlexGrid::keyDown, [this](int *code, int shift) {
            events << QStringLiteral("KeyDown %1,%2").arg(*code).arg(shift);
        });
        QObject::connect(&g, &FlexGrid::keyUp, [this](int code, int shift) {
            events << QStringLiteral("KeyUp %1,%2").arg(code).arg(shift);
        });
    }
    // The events whose text starts with one of the prefixes, in order.
    QStringList only(const QStringList &prefixes) const
    {
        QStringList out;
        for (const QString &e : events)
            for (const QString &p : prefixes)
                if (e.startsWith(p)) {
                    out << e;
                    break;
                }
        return out;
    }
};

// Pixel centre of a cell, in the coordinates of the widget that shows it (viewport, header, row header).
inline QPoint cellCenter(FlexGrid &g, int r, int c, QWidget **target)
{
    const QRect rect = g.cellRect(r, c);
    const QPoint center = rect.center();
    QWidget *w = g.view()->viewport();
    if (r < g.fixedRows())
        w = static_cast<QAbstractScrollArea *>(g.headerWidget())->viewport();
    else if (c < g.fixedCols())
        w = static_cast<QAbstractScrollArea *>(g.rowHeaderWidget())->viewport();
    *target = w;
    return w->mapFrom(&g, center);
}

inline void clickCell(FlexGrid &g, int r, int c, Qt::KeyboardModifiers mods = Qt::NoModifier,
                      Qt::MouseButton button = Qt::LeftButton)
{
    QWidget *w = nullptr;
    const QPoint p = cellCenter(g, r, c, &w);
    QTest::mouseClick(w, button, mods, p);
}

} // namespace flextest
