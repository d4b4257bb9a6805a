// The program on Qt's offscreen platform with two monitors side by side, the primary one on the
// right: the window opens on the primary monitor, placed by the usual formula in that monitor's
// own pixels.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "shell/program.h"
#include "shell/qt/qt_toolkit.h"
#include "tests/widgets/qt_print.h"
#include "ui/main_window.h"

namespace {

int argc = 1;
char programName[] = "widget_primary_screen_tests";
char* argv[] = {programName, nullptr};

TEST(PrimaryScreen, RightOfAnotherMonitorTheWindowOpensOnIt) {
    QtToolkit tk(argc, argv);
    installToolkit(&tk);
    QRect primary;
    QRect window;
    QString windowScreen;
    QTimer::singleShot(0, [&] {
        primary = QGuiApplication::primaryScreen()->geometry();
        QWidget* widget = tk.widget(mainWindow);
        window = widget->frameGeometry();
        windowScreen = widget->screen()->name();
        widget->close();
    });
    EXPECT_EQ(tk.run(programEntry), 0);
    installToolkit(nullptr);

    // The screen layout this test is run with: 1280 x 1024 at (0, 0), primary 1920 x 1080 at
    // (1280, 0).
    ASSERT_EQ(primary, QRect(1280, 0, 1920, 1080));
    // (595, 87) on the primary monitor, not on the desktop's origin.
    EXPECT_EQ(window, QRect(1875, 87, 730, 730));
    EXPECT_EQ(windowScreen, QStringLiteral("primary"));
}

}  // namespace
