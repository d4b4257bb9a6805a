// The yardstick for the game's start-up and memory figures: the barest Qt 6 Widgets program with
// the same kind of window, one 730 × 730 frameless window holding one label that fills it with
// the game's backdrop colour (so a pixel probe can tell when it has been painted), and nothing
// else. An optional argument becomes the label's caption, drawn in the default font at the
// bottom left, to show what drawing any text at all costs.
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.resize(730, 730);
    QLabel label(&window);
    label.setGeometry(0, 0, 730, 730);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, QColor(194, 184, 169));
    label.setPalette(palette);
    label.setAutoFillBackground(true);
    if (argc > 1) {
        label.setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        label.setText(QString::fromLocal8Bit(argv[1]));
    }
    window.show();
    return application.exec();
}
