// Labels made from their forms.
#include "shell/win32/label.h"

#include "shell/win32/wide_text.h"

Label labelFromForm(std::uint32_t id, std::shared_ptr<const ControlForm> form) {
    Label label;
    label.id = id;
    label.left = form->left;
    label.top = form->top;
    label.width = form->width;
    label.height = form->height;
    label.visible = form->visible;
    label.caption = wideText(form->caption);
    label.background = form->background ? *form->background : GetSysColor(COLOR_BTNFACE);
    label.form = std::move(form);
    return label;
}
