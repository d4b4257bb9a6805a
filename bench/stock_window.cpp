// The yardstick for the key figures and for start-up: a stock Qt 6 Widgets window laid out like
// the game (730 × 730, frameless, a backdrop label and 25 labels of 128 × 128 in the game's font
// and colours) that rewrites all 25 labels, caption and palette, on every key release, the plain
// way. What it shows is a stand-in for a game: it opens with two tiles; each key shifts every tile
// one cell on (in column order), so most captions change as in a move, then puts one more tile of
// a random power of two on a random empty cell; a full board starts over, so the board fills like
// a game's.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <array>
#include <random>

namespace {

constexpr int kStarts[] = {26, 164, 302, 440, 578};

// The game's tile colours: empty, then 2 to 2048; larger values take 2048's.
constexpr int kColours[][3] = {{204, 192, 178}, {238, 228, 218}, {236, 224, 200}, {242, 177, 121},
                               {245, 149, 99},  {245, 124, 95},  {246, 93, 59},   {237, 206, 113},
                               {237, 204, 97},  {237, 200, 80},  {237, 197, 63},  {237, 194, 46}};

QColor colourOf(int value) {
    int index = 0;
    while (value > 1 && index < 11) {
        value /= 2;
        ++index;
    }
    return {kColours[index][0], kColours[index][1], kColours[index][2]};
}

class StockWindow : public QWidget {
public:
    StockWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        resize(730, 730);
        auto* backdrop = new QLabel(this);
        backdrop->setGeometry(0, 0, 730, 730);
        QPalette palette = backdrop->palette();
        palette.setColor(QPalette::Window, QColor(194, 184, 169));
        backdrop->setPalette(palette);
        backdrop->setAutoFillBackground(true);
        QFont font = this->font();
        font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                          QStringLiteral("WenQuanYi Micro Hei"),
                          QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC")});
        font.setPixelSize(52);
        font.setWeight(QFont::Bold);
        for (int i = 0; i < 25; ++i) {
            QLabel* label = labels_[i] = new QLabel(this);
            label->setGeometry(kStarts[i / 5], kStarts[i % 5], 128, 128);
            label->setTextFormat(Qt::PlainText);
            label->setFont(font);
            label->setAlignment(Qt::AlignCenter);
            label->setAutoFillBackground(true);
        }
        newBoard();
        rewrite();
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyReleaseEvent(QKeyEvent* event) override {
        if (event->isAutoRepeat()) {
            return;
        }
        if (filled_ == 25) {
            newBoard();
        } else {
            std::rotate(values_.rbegin(), values_.rbegin() + 1, values_.rend());
            place(1 << std::uniform_int_distribution<int>(1, 11)(random_));
        }
        rewrite();
    }

private:
    void newBoard() {
        values_.fill(0);
        filled_ = 0;
        place(2);
        place(std::uniform_int_distribution<int>(0, 1)(random_) == 0 ? 2 : 4);
    }

    void place(int value) {
        int pick = std::uniform_int_distribution<int>(0, 24 - filled_)(random_);
        for (int& cell : values_) {
            if (cell == 0 && pick-- == 0) {
                cell = value;
                ++filled_;
                return;
            }
        }
    }

    void rewrite() {
        for (int i = 0; i < 25; ++i) {
            labels_[i]->setText(values_[i] == 0 ? QString() : QString::number(values_[i]));
            QPalette palette = labels_[i]->palette();
            palette.setColor(QPalette::WindowText, QColor(0, 136, 255));
            palette.setColor(QPalette::Window, colourOf(values_[i]));
            labels_[i]->setPalette(palette);
        }
    }

    std::array<QLabel*, 25> labels_{};
    std::array<int, 25> values_{};
    int filled_ = 0;
    std::mt19937 random_{2048};
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    StockWindow window;
    window.show();
    window.activateWindow();
    return application.exec();
}
