// A window's shape painted by its labels, for platforms whose window masks cut only input: each
// label leaves unpainted what lies outside the shape.
#pragma once

class QRegion;
class QWidget;

// `region` is in the window's own coordinates; it applies to the window's direct child labels.
void maskLabels(QWidget& window, const QRegion& region);
