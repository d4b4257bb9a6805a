// Moving a window by a left-button press anywhere on it: handed to the window manager where one
// takes the move, else followed by hand from the pointer's moves.
#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

class WindowDrag {
public:
    explicit WindowDrag(QWidget& window) : window_(window) {}

    void press(const QMouseEvent& event);
    void move(const QMouseEvent& event);
    void release(const QMouseEvent& event);

private:
    QWidget& window_;
    bool dragging_ = false;
    QPoint offset_;
};
