// Readable failure messages for the Qt values the widget tests compare.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <ostream>

// GoogleTest uses these overloads to print Qt values in failure messages; a point prints as (x,
// y).
inline void PrintTo(const QPoint& point, std::ostream* out) {
    *out << "(" << point.x() << ", " << point.y() << ")";
}
inline void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << "x" << size.height();
}
// Size first, then the top-left corner: QRect(595, 87, 730, 730) prints as 730x730 at (595, 87).
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.width() << "x" << rect.height() << " at (" << rect.x() << ", " << rect.y() << ")";
}
inline void PrintTo(const QColor& colour, std::ostream* out) {
    *out << "rgb(" << colour.red() << ", " << colour.green() << ", " << colour.blue() << ")";
}
