// The top-level game window widget.
#include "shell/qt/game_window.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "shell/qt/label_masks.h"
#include "shell/qt/painted_opacity.h"
#include "shell/qt/platform_capabilities.h"
#include "shell/qt/released_keys.h"
#include "shell/qt/tile_label.h"
#include "shell/qt/virtual_keys.h"

GameWindow::GameWindow(const WindowForm& form, X11Keymap& keymap)
    : QWidget(nullptr),
      onKeyReleased_(form.onKeyReleased),
      onDescribe_(form.onDescribe),
      keymap_(keymap),
      dragAnywhere_(form.dragAnywhere) {
    Qt::WindowFlags flags = Qt::Window;
    if (form.frameless) {
        flags |= Qt::FramelessWindowHint;
    }
    if (form.alwaysOnTop) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    setWindowFlags(flags);
    // Where a mask cuts only input, the corners a shape cuts off must be left unpainted, which
    // needs a window with an alpha channel from its creation on.
    if (form.frameless && platformShapesOnlyInput()) {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    setWindowTitle(QString::fromStdString(form.title));
    setFocusPolicy(Qt::StrongFocus);
    // Minimum and maximum alike tell a window manager (a tiling one too) that the window has one
    // size; each step of the collapse fixes the size anew.
    setFixedSize(form.width, form.height);
}

QString GameWindow::description() const {
    return onDescribe_ == nullptr ? QString() : QString::fromStdString(onDescribe_());
}

void GameWindow::keyReleaseEvent(QKeyEvent* event) {
    if (onKeyReleased_ == nullptr) {
        return;
    }
    const int code = releasedKeyCode(*event, keymap_);
    if (code != 0) {
        onKeyReleased_(code, modifierFlags(event->modifiers()));
    }
}

void GameWindow::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (dragAnywhere_) {
        drag_.press(*event);
    }
}

void GameWindow::mouseMoveEvent(QMouseEvent* event) {
    drag_.move(*event);
}

void GameWindow::mouseReleaseEvent(QMouseEvent* event) {
    drag_.release(*event);
    if (event->button() != Qt::RightButton) {
        return;
    }
    // The release belongs to the control under the pointer, wherever the press was.
    const auto* under =
        qobject_cast<const TileLabel*>(childAt(mapFromGlobal(event->globalPosition().toPoint())));
    if (under != nullptr && under->form()->onRightButtonReleased != nullptr) {
        under->form()->onRightButtonReleased();
    }
}

void GameWindow::setShape(const QRegion& shape) {
    shape_ = shape;
    if (platformAppliesWindowMasks()) {
        setMask(shape);
    }
    if (platformShapesOnlyInput()) {
        maskLabels(*this, shape);
    }
}

void GameWindow::setOpacityLevel(double level) {
    opacityLevel_ = level;
    if (platformAppliesWindowOpacity()) {
        setWindowOpacity(level);
        return;
    }
    if (testAttribute(Qt::WA_TranslucentBackground)) {
        paintAtOpacity(*this, level);
    }
}

namespace {

PlaceRect placeRect(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

}  // namespace

bool GameWindow::staysAtEachWrite() {
    stayingPlace_.beforeWrite(isVisible(), platformMovesShownWindows(), placeRect(geometry()));
    return stayingPlace_.stays();
}

QRect GameWindow::placed() const {
    const PlaceRect place = stayingPlace_.placed(placeRect(geometry()));
    return {place.left, place.top, place.width, place.height};
}

void GameWindow::moveTo(const QPoint& place) {
    if (!staysAtEachWrite()) {
        move(place);
        return;
    }
    stayingPlace_.moveTo(place.x(), place.y());
    showPlaced();
}

bool GameWindow::resizeTo(const QSize& size) {
    if (!staysAtEachWrite()) {
        // A window's size stays fixed, so that no window manager undoes a step.
        setFixedSize(size);
        return true;
    }
    stayingPlace_.resizeTo(size.width(), size.height());
    return false;
}

void GameWindow::showPlaced() {
    // The surface keeps its size: a new size would take a new buffer at every step, and a
    // compositor may show it with the cut of another.
    const QRect own(QPoint(0, 0), placed().size());
    maskLabels(*this, (shape_.isEmpty() ? QRegion(own) : shape_ & own)
                          .translated(stayingPlace_.shiftX(), stayingPlace_.shiftY()));
}
