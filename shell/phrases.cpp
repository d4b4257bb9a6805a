// The phrases' English sources, marked for Qt's lupdate, which reads them from here into the
// translations (shell/qt/translations/); the marker itself is no Qt.
#include "shell/phrases.h"

#include "shell/fatal.h"

#define QT_TRANSLATE_NOOP(context, text) text

namespace {

const char* const kSources[kPhraseCount] = {
    //: A move up, said first of it.
    QT_TRANSLATE_NOOP("Phrases", "Up."),
    //: A move down, said first of it.
    QT_TRANSLATE_NOOP("Phrases", "Down."),
    //: A move left, said first of it.
    QT_TRANSLATE_NOOP("Phrases", "Left."),
    //: A move right, said first of it.
    QT_TRANSLATE_NOOP("Phrases", "Right."),
    //: A move that changed no tile.
    QT_TRANSLATE_NOOP("Phrases", "Nothing moved."),
    //: %1: the tiles a move merged into, a list of places.
    QT_TRANSLATE_NOOP("Phrases", "Merged %1."),
    //: %1: the place of the tile a move added.
    QT_TRANSLATE_NOOP("Phrases", "New %1."),
    //: A tile and its place: %1 its value, %2 its row, %3 its column, counted from 1 at the top
    //: left.
    QT_TRANSLATE_NOOP("Phrases", "%1 at row %2 column %3"),
    //: Joins a list's items: %1 those before, %2 the next.
    QT_TRANSLATE_NOOP("Phrases", "%1, %2"),
    //: Joins the sentences said of one move: %1 those before, %2 the next.
    QT_TRANSLATE_NOOP("Phrases", "%1 %2"),
    //: A new game: %1 the list of its tiles.
    QT_TRANSLATE_NOOP("Phrases", "New game. %1."),
    //: The whole board, asked for: %1 the list of its tiles, or the word for empty.
    QT_TRANSLATE_NOOP("Phrases", "Board: %1."),
    //: An empty board, or the name of an empty cell of it.
    QT_TRANSLATE_NOOP("Phrases", "empty"),
    //: The name of the table of the board's cells.
    QT_TRANSLATE_NOOP("Phrases", "Board"),
};

}  // namespace

const char* phraseSource(Phrase phrase) {
    const int index = static_cast<int>(phrase);
    if (index < 0 || index >= kPhraseCount) {
        fatalError("no phrase " + std::to_string(index));
    }
    return kSources[index];
}

std::string fillPhrase(std::string_view pattern, const std::vector<std::string>& arguments) {
    std::string text;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char next = at + 1 < pattern.size() ? pattern[at + 1] : '\0';
        const std::size_t number = static_cast<std::size_t>(next - '0');
        if (pattern[at] == '%' && next >= '1' && next <= '9' && number <= arguments.size()) {
            text += arguments[number - 1];
            ++at;
        } else {
            text += pattern[at];
        }
    }
    return text;
}
