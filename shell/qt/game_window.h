// The top-level widget a window form becomes: frameless and always on top as the form says,
// dragged by a left-button press anywhere on it, passing key releases (as virtual-key codes) and
// right-button releases over its labels on to the form's handlers.
#pragma once

#include <QHash>
#include <QPoint>
#include <QWidget>

#include "shell/window_form.h"

class QLabel;

class GameWindow : public QWidget {
    Q_OBJECT

public:
    explicit GameWindow(const WindowForm& form);

    // The handler a label runs on a right-button release: its own, or its template's for a clone.
    void bindRightRelease(QLabel* label, ButtonReleasedHandler handler);

signals:
    // Emitted from worker threads; a queued connection applies it on the GUI thread. Qt copies
    // the value, so the GUI thread reads nothing that a worker wrote.
    void opacityPosted(int alpha);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    KeyReleasedHandler onKeyReleased_;
    QHash<const QWidget*, ButtonReleasedHandler> rightReleaseHandlers_;
    bool dragAnywhere_;
    bool dragging_ = false;
    QPoint dragOffset_;
};

// The Windows virtual-key code of a Qt key (letters and digits as their capitals and digits,
// arrows, the common editing and function keys); 0 for a key without one.
int virtualKeyCode(int qtKey);
// Ctrl 1, Shift 2, Alt 4.
int modifierFlags(Qt::KeyboardModifiers modifiers);
