// Tiles look exactly as plain QLabels set up the way the toolkit once made them (background in
// the palette, autoFillBackground, painted by QLabel): a window of the game's 25 tiles, written
// through the toolkit, against a window of 25 such QLabels, pixel for pixel, for a table of
// boards, both as Qt grabs the widgets and as the window's backing store holds them. CTest runs
// it at pixel ratios 1, 2 and 1.5. Also: the tiles' shared pictures stay bounded and are dropped
// when a font or the screen changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "shell/qt/qt_toolkit.h"
#include "shell/qt/tile_label.h"
#include "tests/widgets/qt_print.h"
#include "ui/main_window.h"

namespace {

int argc = 1;
char programName[] = "widget_tile_look_tests";
char* argv[] = {programName, nullptr};

constexpr TileRef kWindow{7, 0};
constexpr TileRef kTemplate{7, 1};
constexpr TileRef kBackdrop{7, 2};
constexpr int kStarts[] = {26, 164, 302, 440, 578};

struct Look {
    std::string caption;
    int red, green, blue;
};

// Every look of the game: the empty cell, each value on its palette colour, values past 2048 on
// 2048's colour (the widest overflows its tile), and the template's own caption and colour.
const std::vector<Look> kLooks = {
    {"", 204, 192, 178},    {"2", 238, 228, 218},     {"4", 236, 224, 200},
    {"8", 242, 177, 121},   {"16", 245, 149, 99},     {"32", 245, 124, 95},
    {"64", 246, 93, 59},    {"128", 237, 206, 113},   {"256", 237, 204, 97},
    {"512", 237, 200, 80},  {"1024", 237, 197, 63},   {"2048", 237, 194, 46},
    {"4096", 237, 194, 46}, {"131072", 237, 194, 46}, {"2048", 240, 240, 240},
};

using Board = std::vector<Look>;  // 25 looks, column by column

Board boardOf(int seed) {
    Board board;
    for (int i = 0; i < 25; ++i) {
        board.push_back(kLooks[(i * 7 + seed * 3) % kLooks.size()]);
    }
    return board;
}

// The main window's form in another window, without its handlers.
WindowForm tileWindowForm() {
    WindowForm form = mainWindowForm();
    form.id = kWindow.window;
    form.centredAtCreation = false;
    form.alwaysOnTop = false;
    form.left = 0;
    form.top = 0;
    form.onCreated = nullptr;
    form.onKeyReleased = nullptr;
    form.controls.front().id = kTemplate.control;
    form.controls.front().onRightButtonReleased = nullptr;
    form.controls.back().id = kBackdrop.control;
    form.controls.back().background = kBackdropColour;
    return form;
}

// A label as the toolkit made every label before tiles painted themselves.
// A label as the toolkit made every label before tiles painted themselves; tiles took the
// template's font.
QLabel* plainLabel(QWidget* parent, const ControlForm& form, const QFont& font, const Look& look) {
    auto* label = new QLabel(parent);
    label->setGeometry(form.left, form.top, form.width, form.height);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setText(QString::fromStdString(look.caption));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(redOf(form.textColour), greenOf(form.textColour),
                                                  blueOf(form.textColour)));
    palette.setColor(QPalette::Window, QColor(look.red, look.green, look.blue));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->setAlignment(form.centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    label->show();
    return label;
}

void paintPending() {
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::processEvents();
    }
}

// The window's buffer as the platform shows it.
QImage onScreen(QWidget* window) {
    return window->screen()
        ->grabWindow(window->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage grabbed(QWidget* window) {
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The first pixel where two pictures differ, for the failure message.
std::string firstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return "sizes differ";
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return "first difference at device pixel (" + std::to_string(x) + ", " +
                       std::to_string(y) + ")";
            }
        }
    }
    return "same";
}

class TileLook : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        toolkit_ = new QtToolkit(argc, argv);
        installToolkit(toolkit_);
        toolkit_->loadWindow(tileWindowForm());
        Toolkit& tk = *toolkit_;
        for (int x = 1; x <= 5; ++x) {
            for (int y = 1; y <= 5; ++y) {
                const TileRef tile = tk.clone(kTemplate);
                tk.show(tile);
                tk.move(tile, kStarts[x - 1], kStarts[y - 1]);
                tiles_.push_back(tile);
            }
        }
        reference_ = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
        reference_->resize(730, 730);
        ControlForm backdrop = tileWindowForm().controls.back();
        plainLabel(reference_, backdrop, reference_->font(), {"", 194, 184, 169});
        reference_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(reference_));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(toolkit_->widget(kWindow)));
    }

    static void TearDownTestSuite() {
        delete reference_;
        toolkit_->run([] { return 0; });
        installToolkit(nullptr);
        delete toolkit_;
    }

    static QWidget* tiles() { return toolkit_->widget(kWindow); }
    static TileLabel* tile(int index) {
        return qobject_cast<TileLabel*>(toolkit_->widget(tiles_[index]));
    }

    // Writes the board on the tiles through the toolkit and on fresh plain labels beside them.
    static void show(const Board& board) {
        for (QLabel* old : plain_) {
            delete old;
        }
        plain_.clear();
        ControlForm form = tileWindowForm().controls.front();
        for (int i = 0; i < 25; ++i) {
            const Look& look = board[i];
            toolkit_->setCaption(tiles_[i], look.caption);
            toolkit_->setBackgroundColour(tiles_[i], colourValue(look.red, look.green, look.blue));
        }
        // The tiles paint first, as in the game: glyphs look the way they were first drawn.
        paintPending();
        for (int i = 0; i < 25; ++i) {
            const Look& look = board[i];
            form.left = kStarts[i / 5];
            form.top = kStarts[i % 5];
            plain_.push_back(plainLabel(reference_, form, tile(i)->font(), look));
        }
        paintPending();
    }

    static void expectSamePictures(const std::string& what) {
        const QImage ours = onScreen(tiles());
        const QImage theirs = onScreen(reference_);
        ASSERT_FALSE(ours.isNull());
        EXPECT_TRUE(ours == theirs) << what << " on screen: " << firstDifference(ours, theirs);
        const QImage ourGrab = grabbed(tiles());
        const QImage theirGrab = grabbed(reference_);
        EXPECT_TRUE(ourGrab == theirGrab)
            << what << " grabbed: " << firstDifference(ourGrab, theirGrab);
        // The buffer holds the new board, not an old one. (The offscreen platform gives it at
        // 730 × 730 whatever the ratio.)
        if (ours.size() == ourGrab.size()) {
            EXPECT_TRUE(ours == ourGrab) << what << ": " << firstDifference(ours, ourGrab);
        }
    }

    static QtToolkit* toolkit_;
    static QWidget* reference_;
    static std::vector<TileRef> tiles_;
    static std::vector<QLabel*> plain_;
};

QtToolkit* TileLook::toolkit_ = nullptr;
QWidget* TileLook::reference_ = nullptr;
std::vector<TileRef> TileLook::tiles_;
std::vector<QLabel*> TileLook::plain_;

TEST_F(TileLook, EveryBoardLooksAsPlainLabelsWouldPaintIt) {
    for (int seed = 0; seed < 6; ++seed) {
        show(boardOf(seed));
        expectSamePictures("board " + std::to_string(seed));
    }
    // Back to an earlier board: pictures taken from the store, and unchanged colours not rewritten.
    show(boardOf(1));
    expectSamePictures("board 1 again");
}

TEST_F(TileLook, PicturesStayBoundedAndCorrectPastTheBound) {
    // Ten new looks a round, each kept for the screen and for grabs: more than the store holds.
    constexpr int kNewLooks = 10;
    Board board;
    for (int round = 0; round < 4; ++round) {
        board.assign(25, kLooks.front());
        for (int i = 0; i < kNewLooks; ++i) {
            board[i * 2] = {std::to_string(round * kNewLooks + i + 1), 200, 100 + i, 50 * round};
        }
        show(board);
        EXPECT_LE(TileLabel::cachedLooks(), TileLabel::kMaxCachedLooks);
        EXPECT_GT(TileLabel::cachedLooks(), 0);
        expectSamePictures("round " + std::to_string(round) + " of new looks");
    }
    // The last round's looks are still there and paint the same again.
    show(Board(25, kLooks.front()));
    show(board);
    expectSamePictures("the last round again");
}

TEST_F(TileLook, PicturesAreDroppedWhenAFontOrTheScreenChanges) {
    show(boardOf(2));
    ASSERT_GT(TileLabel::cachedLooks(), 0);
    QEvent screenChange(QEvent::ScreenChangeInternal);
    QCoreApplication::sendEvent(tile(0), &screenChange);
    EXPECT_EQ(TileLabel::cachedLooks(), 0);

    show(boardOf(3));
    ASSERT_GT(TileLabel::cachedLooks(), 0);
    QFont larger = tile(7)->font();
    larger.setPixelSize(40);
    larger.setItalic(true);
    tile(7)->setFont(larger);
    EXPECT_EQ(TileLabel::cachedLooks(), 0);
    show(boardOf(3));
    expectSamePictures("a tile in another font");
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
