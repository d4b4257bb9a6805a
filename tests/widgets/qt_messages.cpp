// Makes every message Qt prints during the widget tests a failure of the test that caused it (or
// of the set-up): a platform without some feature must not make the program print noise. The
// message still goes to stderr, so a death test's expected output does not match either.
#include <gtest/gtest.h>

#include <QString>
#include <cstdio>

namespace {

void failOnMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    // Qt's own message box fixes its size once shown, which the offscreen platform cannot pass on;
    // on the platforms the game is played on the same request is carried out quietly.
    if (message == QLatin1String("This plugin does not support propagateSizeHints()")) {
        return;
    }
    const QByteArray text = message.toLocal8Bit();
    std::fprintf(stderr, "Qt: %s\n", text.constData());
    ADD_FAILURE() << "Qt printed: " << text.constData();
}

[[maybe_unused]] const QtMessageHandler previous = qInstallMessageHandler(failOnMessage);

}  // namespace
