// The embedded window icon.
#include "shell/qt/window_icon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>

QIcon embeddedWindowIcon() {
    const QResource resource(QString::fromLatin1(kWindowIconResource));
    constexpr qsizetype kBytes = qsizetype{kWindowIconSize} * kWindowIconSize * 4;
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression ||
        resource.size() != kBytes) {
        return {};
    }
    // The image borrows the resource's bytes; the pixmap made from it copies them.
    const QImage pixels(resource.data(), kWindowIconSize, kWindowIconSize, kWindowIconSize * 4,
                        QImage::Format_RGBA8888);
    return QIcon(QPixmap::fromImage(pixels));
}
