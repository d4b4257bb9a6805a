// The filter of Qt's own messages.
#include "shell/qt/qt_messages.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace {

QtMessageHandler previousHandler = nullptr;

void filterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (isQuietQtMessage(message)) {
        return;
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s\n",
                 qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

}  // namespace

bool isQuietQtMessage(const QString& message) {
    // The accessibility bridge hands each key to a listening screen reader first; one that is
    // slow to answer makes Qt report it, then deliver the key to the window as usual.
    return message.startsWith(QLatin1String("QSpiApplication::keyEventError "));
}

void quietenQtMessages() {
    static const bool installed = [] {
        previousHandler = qInstallMessageHandler(filterMessage);
        return true;
    }();
    static_cast<void>(installed);
}
