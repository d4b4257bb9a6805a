// The toolkit's writes on real windows: a clone of a label whose place and caption were written,
// geometry written live and kept down to 2 pixels, the size
// fixed at every write (minimum = maximum, the size hints a window manager reads), opacity
// from the GUI thread and from workers with out-of-range values taken as opaque, and the collapse
// of the main window from a right-button release over a tile to the end of the process.
#include <QLabel>
#include <QTest>
#include <QWindow>
#include <climits>
#include <cstdio>
#include <thread>

#include "shell/program.h"
#include "tests/widgets/window_fixture.h"
#include "ui/main_window.h"

namespace {

// --- Clones ---

TEST(Clone, TakesTheFormsSettingsAndTheSourcesPlaceAndSizeNow) {
    Toolkit& tk = *windows().toolkit;
    tk.move(probeTemplateB, 210, 220);
    tk.setWidth(probeTemplateB, 90);
    tk.setCaption(probeTemplateB, "written");
    const TileRef copy = tk.clone(probeTemplateB);
    QWidget* cloned = windows().toolkit->widget(copy);
    ASSERT_NE(cloned, nullptr);
    EXPECT_FALSE(cloned->isVisible());
    EXPECT_EQ(cloned->geometry(), QRect(210, 220, 90, 100));
    // The form's caption, which is none, not the one written.
    EXPECT_EQ(qobject_cast<QLabel*>(cloned)->text(), QString());
    tk.move(probeTemplateB, 0, 0);
    tk.setWidth(probeTemplateB, 100);
    tk.setCaption(probeTemplateB, "");
}

// --- Geometry ---

enum class Write { Left, Top, Width, Height, Move };

struct GeometryStep {
    Write write;
    int first;
    int second;  // Move only
    QRect expected;
};

void apply(const GeometryStep& step, TileRef window) {
    Toolkit& tk = *windows().toolkit;
    switch (step.write) {
        case Write::Left:
            return tk.setLeft(window, step.first);
        case Write::Top:
            return tk.setTop(window, step.first);
        case Write::Width:
            return tk.setWidth(window, step.first);
        case Write::Height:
            return tk.setHeight(window, step.first);
        case Write::Move:
            return tk.move(window, step.first, step.second);
    }
}

TEST(WindowGeometry, EveryWriteTakesEffectAtOnceAndKeepsTheOtherValues) {
    Toolkit& tk = *windows().toolkit;
    GameWindow& window = *windows().bare;
    ASSERT_EQ(window.geometry(), QRect(40, 30, 300, 200));
    ASSERT_EQ(window.windowHandle()->minimumSize(), QSize(300, 200));
    ASSERT_EQ(window.windowHandle()->maximumSize(), QSize(300, 200));
    const GeometryStep steps[] = {
        {Write::Left, 100, 0, {100, 30, 300, 200}},
        {Write::Top, -20, 0, {100, -20, 300, 200}},
        {Write::Width, 2, 0, {100, -20, 2, 200}},
        {Write::Height, 2, 0, {100, -20, 2, 2}},
        {Write::Width, 730, 0, {100, -20, 730, 2}},
        {Write::Height, 731, 0, {100, -20, 730, 731}},
        {Write::Height, 727, 0, {100, -20, 730, 727}},
        {Write::Move, 5, 6, {5, 6, 730, 727}},
        {Write::Left, -300, 0, {-300, 6, 730, 727}},
    };
    for (const GeometryStep& step : steps) {
        apply(step, bareWindow);
        const QRect& want = step.expected;
        SCOPED_TRACE(testing::Message() << "after a write giving " << testing::PrintToString(want));
        EXPECT_EQ(QRect(tk.left(bareWindow), tk.top(bareWindow), tk.width(bareWindow),
                        tk.height(bareWindow)),
                  want);
        EXPECT_EQ(window.frameGeometry(), want);
        // The platform window has it too, not just the widget.
        EXPECT_EQ(window.windowHandle()->geometry(), want);
        EXPECT_EQ(window.windowHandle()->minimumSize(), want.size());
        EXPECT_EQ(window.windowHandle()->maximumSize(), want.size());
    }
}

// --- Opacity ---

struct OpacityCase {
    int alpha;
    double expected;
};

// Each value differs from the one before, so every write shows.
const OpacityCase kOpacities[] = {
    {128, 128 / 255.0}, {-1, 1.0},          {0, 0.0},   {256, 1.0},     {7, 7 / 255.0},
    {INT_MIN, 1.0},     {254, 254 / 255.0}, {255, 1.0}, {1, 1 / 255.0}, {INT_MAX, 1.0},
};

class WindowOpacity : public ::testing::Test {
protected:
    void TearDown() override { windows().main->setOpacityLevel(1.0); }

    static NativeHandle handle() { return windows().toolkit->nativeHandle(mainWindow); }
    // The offscreen platform applies no opacity, so Qt's window is never asked to (it would only
    // complain); the level the window keeps is what a platform that can would show.
    static bool shows(double opacity) {
        GameWindow& window = *windows().main;
        return window.opacityLevel() == opacity && window.windowOpacity() == 1.0 &&
               window.windowHandle()->opacity() == 1.0;
    }
};

TEST_F(WindowOpacity, WriteOnTheGuiThreadAppliesAtOnce) {
    for (const OpacityCase& write : kOpacities) {
        windows().toolkit->setOpacity(handle(), write.alpha);
        EXPECT_TRUE(shows(write.expected)) << write.alpha;
    }
}

TEST_F(WindowOpacity, WriteFromAWorkerThreadReachesTheWindow) {
    const NativeHandle target = handle();
    for (const OpacityCase& write : kOpacities) {
        std::thread([&] { windows().toolkit->setOpacity(target, write.alpha); }).join();
        EXPECT_TRUE(QTest::qWaitFor([&] { return shows(write.expected); })) << write.alpha;
    }
}

// --- Collapse ---

void reportCollapsedWindow() {
    const QWindow& window = *windows().main->windowHandle();
    const QRect outer = windows().main->frameGeometry();
    std::fprintf(stderr, "window %dx%d at %d,%d, sizes %dx%d to %dx%d\n", outer.width(),
                 outer.height(), outer.x(), outer.y(), window.minimumWidth(),
                 window.minimumHeight(), window.maximumWidth(), window.maximumHeight());
}

TEST(CollapseDeathTest, RightReleaseOverATileShrinksTheWindowToAPointAndEndsWithCodeZero) {
    // The window starts at (35, 17) on the 800 × 800 screen and ends 364 pixels right and down,
    // its size still fixed.
    EXPECT_EXIT(
        {
            ASSERT_EQ(windows().main->frameGeometry(), QRect(35, 17, 730, 730));
            toolkit().registerAtExit(reportCollapsedWindow);
            QTest::mouseClick(windows().main->windowHandle(), Qt::RightButton, {},
                              centreOf(tileGrid->at(3, 4)));
        },
        ::testing::ExitedWithCode(0), "^window 2x2 at 399,381, sizes 2x2 to 2x2\n$");
}

}  // namespace
