// The language the program's phrases are said in: the first of the desktop's languages, in its
// order of preference (QLocale::uiLanguages: LANGUAGE, then LC_ALL, LC_MESSAGES and LANG), that is
// English, the phrases' source, or has a translation compiled into the program
// (":/i18n/ulvreth_<name>.qm", from translations/); English where none is.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "shell/phrases.h"

// The name of the translation to use ("zh_CN") for languages in order of preference, given the
// names of those there are; empty for English. Unknown languages are passed over.
QString chosenTranslation(const QStringList& languages, const QStringList& available);

// The names of the translations compiled into the program.
QStringList availableTranslations();

// Installs in the application the translation chosen for the desktop's languages, if any.
void installTranslation();

// A phrase in the installed language, its places filled by the arguments.
std::string translatedPhrase(Phrase phrase, const std::vector<std::string>& arguments = {});
