// The words the program adds for a screen reader, as phrases with numbered places (%1, %2, …)
// that each language fills in its own order. English is the source: each toolkit says a phrase
// in the running language (Toolkit::phrase), the Qt toolkit through Qt's translations.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class Phrase {
    MovedUp,
    MovedDown,
    MovedLeft,
    MovedRight,
    NothingMoved,
    Merged,
    NewTile,
    TileAtPlace,
    ListNext,
    SentenceNext,
    NewGame,
    BoardTiles,
    Empty,
    BoardName,
};

inline constexpr int kPhraseCount = static_cast<int>(Phrase::BoardName) + 1;

// The context Qt's translations file the phrases under.
inline constexpr const char* kPhraseContext = "Phrases";

// The English source of a phrase.
const char* phraseSource(Phrase phrase);

// The pattern with each %n (n from 1 to 9) replaced by the n-th argument, in one pass: an
// argument's own text is never read for places. A place without an argument stays as written.
std::string fillPhrase(std::string_view pattern, const std::vector<std::string>& arguments);
