// The language the program's phrases are said in: the first of the desktop's languages, in its
// order of preference (QLocale::uiLanguages: LANGUAGE, then LC_ALL, LC_MESSAGES and LANG), that is
// English, the phrases' source, or the language and script of a translation compiled into the
// program (":/i18n/ulvreth_<name>.qm", from translations/), so that every Simplified Chinese
// (zh_SG, zh-Hans-…) takes zh_CN and Traditional Chinese does not; English where none is. Qt's own
// translation of that language comes with it, from the platform's Qt, where it has one.
#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>
#include <memory>
#include <string>
#include <vector>

#include "shell/phrases.h"

// The name of the translation to use ("zh_CN") for languages in order of preference, given the
// names of those there are; empty for English. Malformed and unknown names are passed over.
QString chosenTranslation(const QStringList& languages, const QStringList& available);

// The names of the translations compiled into the program.
QStringList availableTranslations();

// Qt's own translation ("qtbase") of a language from a folder, found as Qt finds it for that
// locale; null where none there loads (missing, unreadable or damaged), silently.
std::unique_ptr<QTranslator> qtTranslation(const QString& language, const QString& folder);

// Installs in the application the translation chosen for the desktop's languages, if any, and Qt's
// own for that language from Qt's translations folder.
void installTranslation();

// A phrase in the installed language, its places filled by the arguments.
std::string translatedPhrase(Phrase phrase, const std::vector<std::string>& arguments = {});
