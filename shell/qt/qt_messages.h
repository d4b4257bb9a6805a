// Which of Qt's own messages the program keeps quiet: only reports of conditions Qt recovers from
// by itself, that a player can do nothing about. Every other message goes to the handler that
// was in place before, Qt's own unless a test installed one.
#pragma once

class QString;

// True for a message the program keeps quiet.
bool isQuietQtMessage(const QString& message);
// Installs the filter, once per process.
void quietenQtMessages();
