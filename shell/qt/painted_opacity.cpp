// A window painted at an opacity.
#include "shell/qt/painted_opacity.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

void paintAtOpacity(QWidget& window, double level) {
    if (level >= 1.0) {
        // Deletes the effect: painted plainly from here on.
        window.setGraphicsEffect(nullptr);
    } else {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(window.graphicsEffect());
        if (effect == nullptr) {
            effect = new QGraphicsOpacityEffect(&window);
            window.setGraphicsEffect(effect);
        }
        effect->setOpacity(level);
    }
    // Opaque labels keep their last pixels when only the effect changes.
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->update();
    }
}
