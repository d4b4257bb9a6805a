// Qt keys and modifiers as Windows virtual-key codes and modifier flags.
#include "shell/qt/virtual_keys.h"

#include "shell/key_codes.h"
#include "shell/window_form.h"

namespace {

// `count` Qt keys from `qtKey` on, giving the codes from `code` on in the same order.
struct KeyRun {
    int qtKey;
    int count;
    int code;
};

// The move keys' runs first: a key is looked up at every release.
constexpr KeyRun kKeyRuns[] = {
    {Qt::Key_A, 26, letterKey('A')},  {Qt::Key_Left, 1, KeyLeft},
    {Qt::Key_Up, 1, KeyUp},           {Qt::Key_Right, 1, KeyRight},
    {Qt::Key_Down, 1, KeyDown},       {Qt::Key_0, 10, digitKey(0)},
    {Qt::Key_F1, 24, functionKey(1)}, {Qt::Key_Backspace, 1, KeyBackspace},
    {Qt::Key_Tab, 1, KeyTab},         {Qt::Key_Return, 1, KeyReturn},
    {Qt::Key_Enter, 1, KeyReturn},    {Qt::Key_Shift, 1, KeyShift},
    {Qt::Key_Control, 1, KeyControl}, {Qt::Key_Alt, 1, KeyAlt},
    {Qt::Key_Pause, 1, KeyPause},     {Qt::Key_CapsLock, 1, KeyCapsLock},
    {Qt::Key_Escape, 1, KeyEscape},   {Qt::Key_Space, 1, KeySpace},
    {Qt::Key_PageUp, 1, KeyPageUp},   {Qt::Key_PageDown, 1, KeyPageDown},
    {Qt::Key_End, 1, KeyEnd},         {Qt::Key_Home, 1, KeyHome},
    {Qt::Key_Insert, 1, KeyInsert},   {Qt::Key_Delete, 1, KeyDelete},
};

}  // namespace

int windowsVirtualKey(int qtKey) {
    for (const KeyRun& run : kKeyRuns) {
        if (qtKey >= run.qtKey && qtKey < run.qtKey + run.count) {
            return run.code + (qtKey - run.qtKey);
        }
    }
    return 0;
}

int modifierFlags(Qt::KeyboardModifiers modifiers) {
    int flags = 0;
    if (modifiers & Qt::ControlModifier) {
        flags |= ModifierCtrl;
    }
    if (modifiers & Qt::ShiftModifier) {
        flags |= ModifierShift;
    }
    if (modifiers & Qt::AltModifier) {
        flags |= ModifierAlt;
    }
    return flags;
}
