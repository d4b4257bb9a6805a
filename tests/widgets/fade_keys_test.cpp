// Keys released while the program fades in: each is handled from the event loop itself, at the
// same depth of event delivery as a key released with no fade running, never from inside the
// delivery of a fade step's opacity write.
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstring>
#include <vector>

#include "shell/program.h"
#include "shell/qt/qt_toolkit.h"
#include "tests/support/forwarding_toolkit.h"
#include "ui/main_window.h"

namespace {

// How many event deliveries are on the calling thread's stack: Qt passes every event it sends
// through QCoreApplication::notifyInternal2.
int deliveryDepth() {
    static const char* const kNotify = "_ZN16QCoreApplication15notifyInternal2EP7QObjectP6QEvent";
    void* frames[512];
    const int count = backtrace(frames, 512);
    int depth = 0;
    for (int i = 0; i < count; ++i) {
        Dl_info info;
        void* entry = nullptr;
        if (dladdr1(frames[i], &info, &entry, RTLD_DL_SYMENT) == 0 || info.dli_sname == nullptr ||
            entry == nullptr) {
            continue;
        }
        const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
        const auto* start = static_cast<const char*>(info.dli_saddr);
        const auto* frame = static_cast<const char*>(frames[i]);
        if (std::strcmp(info.dli_sname, kNotify) == 0 && frame < start + symbol->st_size) {
            ++depth;
        }
    }
    return depth;
}

// The Qt toolkit, with the fade-in's opacity writes and thread starts counted.
class CountingToolkit : public ForwardingToolkit {
public:
    using ForwardingToolkit::ForwardingToolkit;

    std::atomic<int> opacityWrites{0};
    std::atomic<int> threadsStarted{0};

    void setOpacity(NativeHandle window, int alpha) override {
        ForwardingToolkit::setOpacity(window, alpha);
        ++opacityWrites;
    }
    bool startThread(ThreadRoutine routine) override {
        ++threadsStarted;
        return ForwardingToolkit::startThread(routine);
    }
};

struct KeySeen {
    int depth;
    int opacityWrites;
};

CountingToolkit* counting = nullptr;
std::vector<KeySeen> keysSeen;

// Notes, for every move left, how deep in event delivery it ran and how far the fade had come.
class DepthBoard : public GameBoard {
public:
    void moveLeft() override { keysSeen.push_back({deliveryDepth(), counting->opacityWrites}); }
};

int argc = 1;
char programName[] = "widget_program_tests";
char* argv[] = {programName, nullptr};

TEST(FadeInKeys, KeysReleasedDuringTheFadeInAreHandledFromTheEventLoopItself) {
    QtToolkit tk(argc, argv);
    CountingToolkit countingToolkit(tk);
    counting = &countingToolkit;
    installToolkit(&countingToolkit);
    QWidget* window = nullptr;
    const auto releaseLeft = [&window] {
        QCoreApplication::postEvent(
            window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier));
    };
    // From the start of the event loop, a key released every millisecond until the fade-in's last
    // thread has started (the 52nd: it finds the window opaque and ends); then one key more with
    // no fade running, and the window closes.
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, releaseLeft);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (countingToolkit.threadsStarted < 52) {
            return;
        }
        watch.stop();
        keys.stop();
        QTimer::singleShot(50, releaseLeft);
        QTimer::singleShot(150, window, &QWidget::close);
    });
    QTimer::singleShot(0, [&] {
        theBoard->release();
        delete theBoard;
        theBoard = new DepthBoard;
        theBoard->bindTiles(*tileGrid);
        window = tk.widget(mainWindow);
        keys.start(1);
        watch.start(5);
    });
    EXPECT_EQ(tk.run(programEntry), 0);
    installToolkit(nullptr);
    counting = nullptr;

    ASSERT_GE(keysSeen.size(), 2u);
    const KeySeen last = keysSeen.back();
    ASSERT_EQ(last.opacityWrites, 52) << "the last key came after the fade";
    const int topLevel = last.depth;
    EXPECT_GE(topLevel, 1);
    int duringFade = 0;
    int nested = 0;
    for (const KeySeen& key : keysSeen) {
        duringFade += key.opacityWrites < 52 ? 1 : 0;
        nested += key.depth != topLevel ? 1 : 0;
    }
    EXPECT_EQ(nested, 0) << "of " << keysSeen.size() << " keys, handled at depth " << topLevel
                         << " without a fade";
    EXPECT_GE(duringFade, 20) << "keys handled before the fade's last write";
}

}  // namespace
