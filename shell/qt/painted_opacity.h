// A window with an alpha channel painted at an opacity, for platforms that apply none to a window
// (Wayland): through an opacity effect while it is translucent, plainly again once opaque.
#pragma once

class QWidget;

// `level` from 0 to 1.
void paintAtOpacity(QWidget& window, double level);
