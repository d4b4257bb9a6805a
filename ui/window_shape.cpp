// The window's rounded shape.
#include "ui/window_shape.h"

void roundWindowCorners(NativeHandle handle, int corner) {
    Toolkit& tk = toolkit();
    const WindowRect rect = tk.windowRect(handle);
    // Size comes from the window rectangle as it is now; a 400 by 300 window gets a 401 by 301
    // shape.
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    tk.setRoundRectShape(handle, static_cast<int>(width + 1.0), static_cast<int>(height + 1.0),
                         corner, corner);
}
