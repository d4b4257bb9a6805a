// The program's phrases in the language it speaks on Windows.
#include "shell/win32/translated_phrases.h"

#include <cstring>

const char* translationIn(const PhraseTranslation* table, const char* source) {
    for (const PhraseTranslation* entry = table; entry->source != nullptr; ++entry) {
        if (std::strcmp(entry->source, source) == 0) {
            return entry->translation;
        }
    }
    return nullptr;
}

const char* phrasePattern(Language language, Phrase phrase) {
    const char* source = phraseSource(phrase);
    if (language == Language::SimplifiedChinese) {
        if (const char* translation = translationIn(kSimplifiedChinesePhrases, source)) {
            return translation;
        }
    }
    return source;
}

std::string translatedPhrase(Language language, Phrase phrase,
                             const std::vector<std::string>& arguments) {
    return fillPhrase(phrasePattern(language, phrase), arguments);
}
