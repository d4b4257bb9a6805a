// The program's phrases in the language it speaks on Windows: English, their source, or a
// translation compiled into the program from the language's Qt Linguist file (phrase_table.h).
#pragma once

#include <string>
#include <vector>

#include "shell/phrases.h"
#include "shell/win32/phrase_table.h"
#include "shell/win32/ui_language.h"

// The translation of a source in a table, or null where the table has none.
const char* translationIn(const PhraseTranslation* table, const char* source);

// The phrase's pattern in the language: its translation, or its source for English and where
// the language has no translation of it.
const char* phrasePattern(Language language, Phrase phrase);

// The phrase in the language, its places filled by the arguments.
std::string translatedPhrase(Language language, Phrase phrase,
                             const std::vector<std::string>& arguments = {});
