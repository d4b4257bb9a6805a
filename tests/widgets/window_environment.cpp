// The window tests' process: one Qt toolkit, the main window loaded as the program entry loads it
// (on a spy board) and left to finish its fade-in, then the probe and bare windows. Death tests
// re-run the process, so each gets a fresh set.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <memory>

#include "shell/program.h"
#include "tests/widgets/window_fixture.h"
#include "ui/main_window.h"

namespace {

void rightReleasedA() {
    windows().rightReleases.push_back("A");
}
void rightReleasedB() {
    windows().rightReleases.push_back("B");
}
void keyReleased(int keyCode, int modifiers) {
    windows().keys.emplace_back(keyCode, modifiers);
}

ControlForm labelForm(TileRef ref, const char* name, QRect place, bool visible) {
    ControlForm form;
    form.name = name;
    form.id = ref.control;
    form.left = place.x();
    form.top = place.y();
    form.width = place.width();
    form.height = place.height();
    form.visible = visible;
    return form;
}

// A frameless window at a place of its own, with no controls or handlers.
WindowForm windowForm(TileRef window, const char* title, QRect place) {
    WindowForm form;
    form.id = window.window;
    form.title = title;
    form.left = place.x();
    form.top = place.y();
    form.width = place.width();
    form.height = place.height();
    form.frameless = true;
    return form;
}

WindowForm probeForm() {
    WindowForm form = windowForm(probeWindow, "probe", {50, 50, 600, 600});
    form.dragAnywhere = true;
    form.onKeyReleased = keyReleased;
    ControlForm a = labelForm(probeTemplateA, "A", {probeTemplateAPlace, QSize(100, 100)}, false);
    a.onRightButtonReleased = rightReleasedA;
    ControlForm b = labelForm(probeTemplateB, "B", {0, 0, 100, 100}, false);
    b.onRightButtonReleased = rightReleasedB;
    form.controls = {a, b, labelForm(probeBackdrop, "backdrop", {0, 0, 600, 600}, true)};
    return form;
}

TileRef showClone(TileRef source, int left, int top) {
    Toolkit& tk = toolkit();
    const TileRef copy = tk.clone(source);
    tk.show(copy);
    tk.move(copy, left, top);
    return copy;
}

WindowsUnderTest* current = nullptr;

class WindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "widget_window_tests";
        static char* argv[] = {name, nullptr};
        toolkit_ = std::make_unique<QtToolkit>(argc, argv);
        installToolkit(toolkit_.get());
        current = &windows_;
        windows_.toolkit = toolkit_.get();

        // As the program entry does, with the spy for the board.
        windows_.board = new SpyBoard(/*newGameStartsGame=*/true);
        theBoard = windows_.board;
        tileGrid = new TileGrid(kBoardSize, kBoardSize);
        toolkit_->registerAtExit(exitCleanUp);
        toolkit_->loadWindow(mainWindowForm());
        windows_.main = qobject_cast<GameWindow*>(toolkit_->widget(mainWindow));
        ASSERT_NE(windows_.main, nullptr);
        // The fade-in ends opaque; its last step is its last post to the window.
        ASSERT_TRUE(QTest::qWaitFor([this] { return windows_.main->opacityLevel() == 1.0; }));

        toolkit_->loadWindow(probeForm());
        windows_.probe = qobject_cast<GameWindow*>(toolkit_->widget(probeWindow));
        windows_.probeTileA = showClone(probeTemplateA, 20, 20);
        windows_.probeTileB = showClone(probeTemplateB, 200, 20);

        toolkit_->loadWindow(windowForm(bareWindow, "bare", {40, 30, 300, 200}));
        windows_.bare = qobject_cast<GameWindow*>(toolkit_->widget(bareWindow));
    }

    void TearDown() override {
        // The toolkit's own ending, with no event loop to run: the clean-up, then waiting for
        // the last fade-in thread, then the windows and the application go.
        toolkit_->run([] { return 0; });
        installToolkit(nullptr);
        toolkit_.reset();
        current = nullptr;
    }

private:
    std::unique_ptr<QtToolkit> toolkit_;
    WindowsUnderTest windows_;
};

}  // namespace

WindowsUnderTest& windows() {
    return *current;
}

QPoint centreOf(TileRef control) {
    return windows().toolkit->widget(control)->geometry().center();
}

PromptWatch::PromptWatch(std::function<void(QMessageBox&)> act) {
    QObject::connect(&poll_, &QTimer::timeout, [this, act = std::move(act)] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll_.stop();
            act(*box);
        }
    });
    poll_.start(10);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A death test re-runs this process from the start instead of forking a running Qt.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::AddGlobalTestEnvironment(new WindowEnvironment);
    return RUN_ALL_TESTS();
}
