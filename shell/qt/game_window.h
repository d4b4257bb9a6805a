// The top-level widget a window form becomes: frameless and always on top as the form says. It
// routes what reaches it to the units that handle each concern: a left-button drag (WindowDrag),
// key releases as key codes (released_keys.h) and right-button releases over its labels to the
// handlers of their forms, its shape (label_masks.h), its opacity (painted_opacity.h), and its
// place where the platform cannot move a shown window (StayingPlace).
#pragma once

#include <QPoint>
#include <QRegion>
#include <QWidget>

#include "shell/qt/window_drag.h"
#include "shell/staying_place.h"
#include "shell/window_form.h"

class X11Keymap;

class GameWindow : public QWidget {
    Q_OBJECT

public:
    // The keymap gives released letter keys their codes for as long as the window takes keys.
    GameWindow(const WindowForm& form, X11Keymap& keymap);

    // Cuts the window to a shape where the platform can; where its masks limit only input, the
    // labels leave what lies outside the shape unpainted.
    void setShape(const QRegion& shape);
    // The shape last given, whether or not the platform applies it.
    const QRegion& shape() const { return shape_; }

    // The opacity the window is to show, 0 to 1. Passed on where the platform applies it; where
    // it does not but the window has an alpha channel (Wayland), the window is painted at that
    // opacity, and plainly again once opaque; elsewhere it stays opaque and Qt is not asked.
    void setOpacityLevel(double level);
    double opacityLevel() const { return opacityLevel_; }

    // The place and size the program last gave the window. Where the platform cannot move a shown
    // window, they are kept here from the first write once it shows: the window then stays where
    // and as large as it showed, and shows only the part of it that would stand at the place
    // given, cut by its shape.
    QRect placed() const;
    void moveTo(const QPoint& place);
    // False where the new size shows only with the next move: a window that
    // stays shrinks around its centre at the move that follows, never toward a corner first.
    bool resizeTo(const QSize& size);

    // The form's description of the window, asked anew each time; empty where it has none.
    QString description() const;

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
    // Notes a write of place or size to come (see StayingPlace); whether the window stays.
    bool staysAtEachWrite();
    void showPlaced();

    KeyReleasedHandler onKeyReleased_;
    DescriptionHandler onDescribe_;
    X11Keymap& keymap_;
    bool dragAnywhere_;
    WindowDrag drag_{*this};
    QRegion shape_;
    double opacityLevel_ = 1.0;
    StayingPlace stayingPlace_;
};
