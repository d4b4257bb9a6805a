// The translations of the program's phrases into a language, as a table compiled into the
// program: generated at build time from the language's Qt Linguist file by phrase_table.cmake.
#pragma once

struct PhraseTranslation {
    // The English source, as phraseSource gives it, and its translation; UTF-8.
    const char* source;
    const char* translation;
};

// From shell/qt/translations/ulvreth_zh_CN.ts; the last entry's source is null.
extern const PhraseTranslation kSimplifiedChinesePhrases[];
