// A stock Qt message box with the information icon, the title and text given as arguments, and
// Yes and No buttons with Yes the default, in the desktop's language as any Qt program shows it
// with Qt's own translation installed: how the game's end-of-game prompts should look. The
// end-to-end tests show it beside the game and compare the pixels of the two boxes.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        return 2;
    }
    QTranslator qt;
    if (qt.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qt);
    }
    QMessageBox box(QMessageBox::Information, arguments[1], arguments[2],
                    QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? 0 : 1;
}
