// The one way a control of a window form becomes a label: from its stored settings, for the
// template as for each of its clones.
#pragma once

#include <QColor>
#include <memory>

#include "shell/window_form.h"

class QWidget;
class TileLabel;

inline QColor toQColor(ColourValue colour) {
    return QColor(redOf(colour), greenOf(colour), blueOf(colour));
}
// The system's button face, the background of a label whose form gives none.
QColor buttonFace();

// A label on `window` as `form` describes it: place, size, caption, font, colours, alignment,
// visibility and the handlers it runs. A clone passes its source, whose font it then shares
// rather than builds alike: labels whose fonts share their data compare them at a glance, which
// every paint of a tile does.
TileLabel* buildLabel(QWidget& window, std::shared_ptr<const ControlForm> form,
                      const TileLabel* source = nullptr);
