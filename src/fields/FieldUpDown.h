#pragma once
// The up-down beside a text field: two arrow buttons over a whole number from 0 to Max (10000 when a
// panel creates it). Up and down clicks step the value by one and are reported to the field's host.
// Threading: UI thread only. Errors: none; the value stays inside its range.
#include <QWidget>

#include <functional>

class QToolButton;

namespace lwfields {

class FieldUpDown : public QWidget {
public:
    explicit FieldUpDown(QWidget *parent = nullptr);
    int value() const { return m_value; }
    void setValue(int v);
    int maximum() const { return m_max; }
    void setMaximum(int max);
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

    std::function<void()> onUp;
    std::function<void()> onDown;
    std::function<void()> onChange;

private:
    void step(int delta);
    QToolButton *m_up;
    QToolButton *m_down;
    int m_value = 0;
    int m_max = 100;
};

} // namespace lwfields
