// The label of window forms, with its pictures of looks.
#include "shell/qt/tile_label.h"

#include <QEvent>
#include <QFont>
#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Everything a captioned label's pixels depend on; the cheap fields first, as they are compared
// in this order.
struct Look {
    QString caption;
    QRgb background = 0;
    QRgb text = 0;
    int alignment = 0;
    QSize size;
    qreal pixelRatio = 1;
    QImage::Format format = QImage::Format_Invalid;
    QFont font;

    bool operator==(const Look&) const = default;
};

// What of a look is not its background: the caption's pixels, placed in the label.
struct Picture {
    QPoint at;
    QPixmap pixels;
};

// The smallest part of a label's pixels holding all that differs from its background, on whole
// logical pixels; all of it at a fractional ratio.
Picture cropToCaption(const QImage& whole, QRgb background, qreal ratio) {
    const int step = static_cast<int>(ratio);
    if (step != ratio) {
        QPixmap pixels = QPixmap::fromImage(whole);
        pixels.setDevicePixelRatio(ratio);
        return {QPoint(), std::move(pixels)};
    }
    // Compared as QImage::pixel() gives them; most rows are all background and are passed over
    // whole. In the 32-bit formats of window buffers an opaque colour is stored as QImage::pixel()
    // gives it, so those are read as they are.
    const bool asGiven = whole.format() == QImage::Format_RGB32 ||
                         whole.format() == QImage::Format_ARGB32 ||
                         whole.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage argb =
        asGiven && qAlpha(background) == 255 ? whole : whole.convertToFormat(QImage::Format_ARGB32);
    const int width = argb.width();
    const int height = argb.height();
    const std::vector<QRgb> plain(static_cast<std::size_t>(width), background);
    int first = width;
    int last = -1;
    int firstRow = height;
    int lastRow = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        if (std::equal(row, row + width, plain.begin())) {
            continue;
        }
        int x = 0;
        while (row[x] == background) {
            ++x;
        }
        first = std::min(first, x);
        x = width - 1;
        while (row[x] == background) {
            --x;
        }
        last = std::max(last, x);
        firstRow = std::min(firstRow, y);
        lastRow = y;
    }
    if (last < 0) {
        return {};
    }
    const int left = first / step * step;
    const int top = firstRow / step * step;
    const int right = (last / step + 1) * step;
    const int bottom = (lastRow / step + 1) * step;
    QPixmap pixels = QPixmap::fromImage(whole.copy(left, top, right - left, bottom - top));
    pixels.setDevicePixelRatio(ratio);
    return {QPoint(left / step, top / step), std::move(pixels)};
}

// One picture per look, the least recently used going first when full.
class LookCache {
public:
    const Picture* find(const Look& look) {
        ++clock_;
        for (Entry& entry : entries_) {
            if (entry.look == look) {
                entry.lastUse = clock_;
                return &entry.picture;
            }
        }
        return nullptr;
    }

    void insert(const Look& look, Picture picture) {
        if (entries_.size() >= TileLabel::kMaxCachedLooks) {
            entries_.erase(std::min_element(
                entries_.begin(), entries_.end(),
                [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; }));
        }
        entries_.push_back({look, std::move(picture), ++clock_});
    }

    void clear() { entries_.clear(); }
    int size() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        Look look;
        Picture picture;
        std::uint64_t lastUse = 0;
    };

    std::vector<Entry> entries_;
    std::uint64_t clock_ = 0;
};

// Shared by all labels; it lives while any label does, so it goes before the application.
int liveLabels = 0;
std::unique_ptr<LookCache> looks;

LookCache& lookCache() {
    if (!looks) {
        looks = std::make_unique<LookCache>();
    }
    return *looks;
}

}  // namespace

TileLabel::TileLabel(QWidget* parent, std::shared_ptr<const ControlForm> form)
    : QLabel(parent), form_(std::move(form)) {
    ++liveLabels;
    setAutoFillBackground(true);
    // Every pixel is painted here; Qt need not paint what lies beneath.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TileLabel::~TileLabel() {
    if (--liveLabels == 0) {
        looks.reset();
    }
}

void TileLabel::setBackground(const QColor& colour) {
    if (colour == background_) {
        return;
    }
    background_ = colour;
    update();
}

int TileLabel::cachedLooks() {
    return looks ? looks->size() : 0;
}

bool TileLabel::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::ApplicationFontChange:
        case QEvent::StyleChange:
        case QEvent::ScreenChangeInternal:
            if (looks) {
                looks->clear();
            }
            break;
        default:
            break;
    }
    return QLabel::event(event);
}

void TileLabel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (text().isEmpty()) {
        if (event->region().rectCount() > 1) {
            // Such as the backdrop behind the tiles. Qt fills a rectangle within a rectangular
            // clip at once, but one under a clip of many rectangles span by span.
            for (const QRect& part : event->region()) {
                painter.setClipRect(part);
                painter.fillRect(part, background_);
            }
        } else {
            painter.fillRect(rect(), background_);
        }
        return;
    }
    // Pictures are taken from and drawn to images only, on whole device pixels.
    QPaintDevice* target = painter.paintEngine()->paintDevice();
    const QPointF origin = painter.deviceTransform().map(QPointF(0, 0));
    const bool onImage = target->devType() == QInternal::Image;
    const qreal ratio = onImage ? static_cast<const QImage*>(target)->devicePixelRatio() : 0;
    const QSizeF extent = QSizeF(size()) * ratio;
    const QRect area(origin.toPoint(), extent.toSize());
    const bool aligned =
        onImage && QPointF(area.topLeft()) == origin && QSizeF(area.size()) == extent &&
        painter.deviceTransform().type() <= QTransform::TxScale &&
        painter.deviceTransform().m11() == ratio && painter.deviceTransform().m22() == ratio;
    const Look look{text(),
                    background_.rgba(),
                    palette().color(foregroundRole()).rgba(),
                    static_cast<int>(alignment()),
                    size(),
                    ratio,
                    onImage ? static_cast<const QImage*>(target)->format() : QImage::Format_Invalid,
                    font()};
    if (aligned) {
        if (const Picture* picture = lookCache().find(look)) {
            painter.fillRect(rect(), background_);
            if (!picture->pixels.isNull()) {
                painter.drawPixmap(picture->at, picture->pixels);
            }
            return;
        }
    }
    // The QLabel way; a look seen for the first time keeps the pixels if they went in whole.
    painter.fillRect(rect(), background_);
    painter.end();
    QLabel::paintEvent(event);
    const auto* buffer = static_cast<const QImage*>(target);
    if (aligned && (QRegion(rect()) - event->region()).isEmpty() && buffer->rect().contains(area)) {
        lookCache().insert(look, cropToCaption(buffer->copy(area), background_.rgba(), ratio));
    }
}
