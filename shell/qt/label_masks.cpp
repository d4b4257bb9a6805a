// Labels masked to a window's shape.
#include "shell/qt/label_masks.h"

#include <QLabel>
#include <QRegion>
#include <QWidget>

void maskLabels(QWidget& window, const QRegion& region) {
    for (QLabel* label : window.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        QRegion part = region.translated(-label->pos()) & label->rect();
        if (part.isEmpty()) {
            // An empty mask would show all of it; one beside the label shows none.
            part = QRegion(-1, -1, 1, 1);
        }
        if (part == QRegion(label->rect())) {
            if (!label->mask().isEmpty()) {
                label->clearMask();
            }
        } else if (part != label->mask()) {
            label->setMask(part);
        }
    }
}
