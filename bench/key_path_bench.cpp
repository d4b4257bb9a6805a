// The work per released key through the Qt toolkit's window, from the key event to the window's
// key handler, for counting instructions under callgrind on an X server. The events carry the
// native keycode and keysym as Qt's X11 platform gives them: the four arrows, the four keys at
// the US W, A, S and D typing Latin letters, and the same four typing Russian ones, which the
// letter keys look up in the X server's keymap. On a Russian layout:
//
//   setxkbmap -layout ru   # on the X server of $DISPLAY
//   valgrind --tool=callgrind bin/key_path_bench
//   callgrind_annotate --inclusive=yes callgrind.out.* | grep Keys
//
// gives the instructions of kRounds × 4 keys in each of arrowKeys, latinKeys and cyrillicKeys.
// The keymap is read by a first run of Russian keys before them.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "shell/qt/qt_toolkit.h"

namespace {

constexpr int kRounds = 250;

int handled = 0;

void countKey(int, int) {
    ++handled;
}

struct Key {
    int qtKey;
    unsigned keycode;  // XKB keycode: the evdev code + 8
    unsigned keysym;
};

const std::vector<Key> kArrows{{Qt::Key_Up, 111, 0xff52},
                               {Qt::Key_Left, 113, 0xff51},
                               {Qt::Key_Down, 116, 0xff54},
                               {Qt::Key_Right, 114, 0xff53}};
const std::vector<Key> kLatin{
    {Qt::Key_W, 25, 'w'}, {Qt::Key_A, 38, 'a'}, {Qt::Key_S, 39, 's'}, {Qt::Key_D, 40, 'd'}};
// Ц, Ф, Ы and В: Qt's keys are their capitals' code points.
const std::vector<Key> kCyrillic{
    {0x0426, 25, 0x6c3}, {0x0424, 38, 0x6c6}, {0x042b, 39, 0x6d9}, {0x0412, 40, 0x6d7}};

[[gnu::noinline]] void releaseKeys(QWidget* window, const std::vector<Key>& keys) {
    for (int round = 0; round < kRounds; ++round) {
        for (const Key& key : keys) {
            QKeyEvent release(QEvent::KeyRelease, key.qtKey, Qt::NoModifier, key.keycode,
                              key.keysym, 0);
            QApplication::sendEvent(window, &release);
        }
    }
}

[[gnu::noinline]] void arrowKeys(QWidget* window) {
    releaseKeys(window, kArrows);
}
[[gnu::noinline]] void latinKeys(QWidget* window) {
    releaseKeys(window, kLatin);
}
[[gnu::noinline]] void cyrillicKeys(QWidget* window) {
    releaseKeys(window, kCyrillic);
}

}  // namespace

int main(int argc, char** argv) {
    QtToolkit toolkit(argc, argv);
    installToolkit(&toolkit);
    WindowForm form;
    form.id = 1;
    form.title = "keys";
    form.width = 200;
    form.height = 200;
    form.onKeyReleased = countKey;
    QWidget* window = toolkit.widget(toolkit.loadWindow(form));
    releaseKeys(window, kCyrillic);
    handled = 0;
    arrowKeys(window);
    latinKeys(window);
    cyrillicKeys(window);
    std::printf("%d of %d keys reached the handler\n", handled, 3 * 4 * kRounds);
    return handled == 3 * 4 * kRounds ? 0 : 1;
}
