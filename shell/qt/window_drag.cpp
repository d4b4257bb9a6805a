// Moving a window by hand or through the window manager.
#include "shell/qt/window_drag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

void WindowDrag::press(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton) {
        return;
    }
    // Without a window manager there is nobody to move the window but us.
    QWindow* handle = window_.windowHandle();
    if (handle != nullptr && handle->startSystemMove()) {
        return;
    }
    dragging_ = true;
    offset_ = event.globalPosition().toPoint() - window_.pos();
}

void WindowDrag::move(const QMouseEvent& event) {
    if (dragging_ && (event.buttons() & Qt::LeftButton)) {
        window_.move(event.globalPosition().toPoint() - offset_);
    }
}

void WindowDrag::release(const QMouseEvent& event) {
    if (event.button() == Qt::LeftButton) {
        dragging_ = false;
    }
}
