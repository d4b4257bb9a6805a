// The phrases a screen reader hears in each language the program speaks, through the Qt
// toolkit's translations: moves, a new game and the board's description narrated from real
// boards, and the board's names; every phrase translated with the places of its source; the
// language chosen from the desktop's preferences, English where no translation fits; and Qt's own
// translation naming the prompt's buttons where its file loads, silently English where it does
// not, the game's own texts the same either way.
#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "shell/qt/translation.h"
#include "tests/support/board_text.h"
#include "tests/widgets/window_fixture.h"
#include "ui/input.h"
#include "ui/main_window.h"
#include "ui/narration.h"

namespace {

// The program's translation of a language installed while it lives; none for English.
class Speaking {
public:
    // An empty language installs nothing, so the English source texts are used; otherwise the
    // resource file ulvreth_<language>.qm is loaded, a failed load is reported with the language's
    // name, and the translator is installed anyway.
    explicit Speaking(const QString& language) {
        if (!language.isEmpty()) {
            EXPECT_TRUE(translator_.load(QStringLiteral(":/i18n/ulvreth_%1.qm").arg(language)))
                << language.toStdString();
            QCoreApplication::installTranslator(&translator_);
        }
    }
    // Removing the translator when the object leaves scope returns every later lookup to English,
    // so a language lasts from the Speaking line to the end of its block.
    ~Speaking() { QCoreApplication::removeTranslator(&translator_); }

private:
    QTranslator translator_;
};

// What is narrated: a move from `before` to `after`, or a new game or the board's description
// of `before`.
enum class Told { Move, NewGame, Board };

// One narration case: before and after are boards written row by row with rows separated by
// slashes, and the expected texts name cells by row, then column, both counted from 1.
struct Said {
    const char* name;
    Told told;
    const char* before;
    MoveDirection direction;
    const char* after;
    const char* english;
    const char* chinese;
};

// Names each case by its name in GoogleTest's output instead of dumping the struct's bytes.
void PrintTo(const Said& said, std::ostream* out) {
    *out << said.name;
}

constexpr MoveDirection kNoMove = MoveDirection::Up;
constexpr const char* kNoBoard = "";

// In AMerge the two 2s of row 1 move left into a 4 at row 1 column 1, and a new 2 appears at row 3
// column 5; in TwoMergesInOneLine both pairs merge moving right and are listed left to right.
const Said kSaid[] = {
    {"AMerge", Told::Move, "2 2 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0",
     MoveDirection::Left, "4 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 2 / 0 0 0 0 0 / 0 0 0 0 0",
     "Left. Merged 4 at row 1 column 1. New 2 at row 3 column 5.",
     "向左。合并：第1行第1列为4。新方块：第3行第5列为2。"},
    {"TwoMergesInOneLine", Told::Move, "2 2 4 4 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0",
     MoveDirection::Right, "0 0 0 4 8 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 2 0 0 0 0",
     "Right. Merged 4 at row 1 column 4, 8 at row 1 column 5. New 2 at row 5 column 1.",
     "向右。合并：第1行第4列为4，第1行第5列为8。新方块：第5行第1列为2。"},
    {"NothingMoved", Told::Move, "2 4 0 0 0 / 4 2 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0",
     MoveDirection::Up, "2 4 0 0 0 / 4 2 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0",
     "Up. Nothing moved.", "向上。方块没有移动。"},
    {"DownWithoutMerge", Told::Move, "0 0 0 0 0 / 0 8 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0",
     MoveDirection::Down, "0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 4 / 0 8 0 0 0",
     "Down. New 4 at row 4 column 5.", "向下。新方块：第4行第5列为4。"},
    {"NewGame", Told::NewGame, "0 0 0 0 0 / 0 0 0 0 2 / 0 0 0 0 0 / 0 0 0 0 4 / 0 0 0 0 0", kNoMove,
     kNoBoard, "New game. 2 at row 2 column 5, 4 at row 4 column 5.",
     "新游戏。第2行第5列为2，第4行第5列为4。"},
    {"BoardDescription", Told::Board,
     "2048 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 16", kNoMove, kNoBoard,
     "Board: 2048 at row 1 column 1, 16 at row 5 column 5.",
     "棋盘：第1行第1列为2048，第5行第5列为16。"},
    {"EmptyBoard", Told::Board, "0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0",
     kNoMove, kNoBoard, "Board: empty.", "棋盘：空。"},
};

// The before board is parsed for every kind and the after board only for a move; Told::Board
// leaves the switch so the last return describes the before board.
std::string narrate(const Said& said) {
    const CellGrid before = parseBoard(said.before);
    switch (said.told) {
        case Told::Move:
            return moveNarration(said.direction, before, parseBoard(said.after));
        case Told::NewGame:
            return newGameNarration(before);
        case Told::Board:
            break;
    }
    return boardNarration(before);
}

class Phrases : public ::testing::TestWithParam<Said> {};

// English is checked before the Chinese translator exists; it is removed when chinese goes out of
// scope at the end of the test, so the next case again starts in English.
TEST_P(Phrases, InEnglishAndChinese) {
    EXPECT_EQ(narrate(GetParam()), GetParam().english);
    Speaking chinese(QStringLiteral("zh_CN"));
    EXPECT_EQ(narrate(GetParam()), GetParam().chinese);
}

INSTANTIATE_TEST_SUITE_P(Translation, Phrases, ::testing::ValuesIn(kSaid),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Translation, TheBoardIsNamedInTheLanguage) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(windows().main)->child(0);
    QAccessibleInterface* empty = nullptr;
    // Stops at the first tile with no caption, whose accessible name is the empty cell's.
    for (int index = 0; index < table->childCount() && empty == nullptr; ++index) {
        if (qobject_cast<QLabel*>(table->child(index)->object())->text().isEmpty()) {
            empty = table->child(index);
        }
    }
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Board"));
    EXPECT_EQ(empty->text(QAccessible::Name), QStringLiteral("empty"));
    Speaking chinese(QStringLiteral("zh_CN"));
    // The same interfaces answer in Chinese once the translator is installed, so the names are
    // looked up when asked rather than fixed when the widgets were made.
    EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("棋盘"));
    EXPECT_EQ(empty->text(QAccessible::Name), QStringLiteral("空"));
}

// The numbered places of a phrase.
std::set<QString> places(const QString& text) {
    // A set, so order and repeats do not count: "%2 at %1" and "%1, %2, %1" both give {%1, %2};
    // only one digit is matched, so %10 counts as %1.
    std::set<QString> found;
    for (const QRegularExpressionMatch& match :
         QRegularExpression(QStringLiteral("%[1-9]")).globalMatch(text)) {
        found.insert(match.captured());
    }
    return found;
}

TEST(Translation, EveryPhraseIsTranslatedWithTheSamePlaces) {
    // Each translation file is loaded into its own translator without installing it, so the check
    // reads exactly that file.
    for (const QString& language : availableTranslations()) {
        QTranslator translator;
        ASSERT_TRUE(translator.load(QStringLiteral(":/i18n/ulvreth_%1.qm").arg(language)));
        for (int index = 0; index < kPhraseCount; ++index) {
            const char* source = phraseSource(static_cast<Phrase>(index));
            SCOPED_TRACE(language.toStdString() + ": " + source);
            const QString translated = translator.translate(kPhraseContext, source);
            // QTranslator returns an empty string for a source it has no translation of, so this
            // fails on any untranslated phrase.
            EXPECT_FALSE(translated.isEmpty());
            EXPECT_EQ(places(translated), places(QString::fromUtf8(source)));
        }
    }
    EXPECT_EQ(availableTranslations(), QStringList{QStringLiteral("zh_CN")});
}

struct Preference {
    QStringList languages;
    QString chosen;
};

TEST(Translation, TheFirstLanguageThatIsEnglishOrTranslatedIsChosen) {
    const QStringList available{QStringLiteral("zh_CN")};
    // The first language that is English or has a translation decides: in {en, en-US, zh-CN}
    // English comes first and wins, and in {zh_, en, zh-CN} the malformed zh_ is skipped and
    // English wins.
    const Preference preferences[] = {
        {{"zh-CN", "zh-Hans-CN", "zh"}, "zh_CN"},
        {{"zh"}, "zh_CN"},
        {{"en", "en-US", "zh-CN"}, ""},
        {{"en-GB", "zh-CN"}, ""},
        // French has no translation: the next language is asked.
        {{"fr-FR", "zh-CN"}, "zh_CN"},
        // Unknown names, as a malformed LANGUAGE gives, and C are passed over.
        {{"xx-YY", "C", "zh-CN"}, "zh_CN"},
        {{""}, ""},
        {{"C"}, ""},
        {{}, ""},
        // Traditional Chinese has no translation of its own.
        {{"zh-TW", "zh-Hant-TW"}, ""},
        {{"zh_HK.UTF-8", "fr", "zh-Hant"}, ""},
        {{"zh-MO", "zh-SG"}, "zh_CN"},
        // Every Simplified Chinese takes the one translation, as Qt or a desktop names it.
        {{"zh-SG", "zh-Hans-SG"}, "zh_CN"},
        {{"zh_SG.UTF-8"}, "zh_CN"},
        {{"zh_MY"}, "zh_CN"},
        {{"zh-Hans"}, "zh_CN"},
        {{"zh-Hans-HK"}, "zh_CN"},
        {{"zh_CN.UTF-8@pinyin"}, "zh_CN"},
        // Malformed: passed over for the next language.
        {{"zh_", "en", "zh-CN"}, ""},
        {{"_CN"}, ""},
        {{"zh@"}, ""},
        {{"zh-"}, ""},
        {{"zh.", "fr", "zh-SG"}, "zh_CN"},
        {{"zh-Hans-SG-x"}, ""},
        {{"zh-Hanz"}, ""},
        {{"zh-XX"}, ""},
        {{"zh_CN_SG"}, ""},
        // A script that is not the Simplified one, whatever the territory.
        {{"zh-Hant-CN"}, ""},
        {{"zh-Latn-CN", "en"}, ""},
    };
    for (const Preference& preference : preferences) {
        EXPECT_EQ(chosenTranslation(preference.languages, available), preference.chosen)
            << preference.languages.join(QLatin1Char(':')).toStdString();
    }
}

// The play-again prompt as the player sees it, answered No.
struct PromptLook {
    QString title;
    QString text;
    QString yes;
    QString no;
};

// The callback handed to PromptWatch reads the box's title, text and button captions, then clicks
// No; the look it recorded is returned after askYesNo.
PromptLook lostPrompt() {
    PromptLook look;
    PromptWatch watch([&look](QMessageBox& box) {
        look = {box.windowTitle(), box.text(), box.button(QMessageBox::Yes)->text(),
                box.button(QMessageBox::No)->text()};
        box.button(QMessageBox::No)->click();
    });
    toolkit().askYesNo(mainWindow, kLostText, kPromptTitle);
    return look;
}

// What stands in a folder where Qt's Chinese translation is looked for.
enum class QtFile { Whole, Missing, Empty, Truncated, NotATranslation, AFolder };

// chinese says whether qtTranslation should load the file and the buttons read in Chinese.
struct QtFileCase {
    const char* name;
    QtFile file;
    bool chinese;
};

void PrintTo(const QtFileCase& c, std::ostream* out) {
    *out << c.name;
}

class QtTranslation : public ::testing::TestWithParam<QtFileCase> {};

// Skipped where the system's Qt Chinese translation cannot be read; otherwise its bytes are copied
// into a temporary folder in one of six forms.
TEST_P(QtTranslation, NamesThePromptsButtonsWhereItLoadsAndLeavesTheGamesTexts) {
    const QString installed =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm");
    QFile source(installed);
    if (!source.open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << "no " << installed.toStdString()
                     << " (Debian package qt6-translations-l10n)";
    }
    // Truncated keeps the first half of these bytes, the size halved and rounded down.
    const QByteArray whole = source.readAll();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("qtbase_zh_CN.qm"));
    QFile file(path);
    // Missing leaves the folder empty, AFolder puts a directory where the file would be, and the
    // rest write a file, NotATranslation taking the last arm of the choice below.
    switch (GetParam().file) {
        case QtFile::Missing:
            break;
        case QtFile::AFolder:
            ASSERT_TRUE(QDir().mkdir(path));
            break;
        default:
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(GetParam().file == QtFile::Whole       ? whole
                       : GetParam().file == QtFile::Truncated ? whole.left(whole.size() / 2)
                       : GetParam().file == QtFile::Empty     ? QByteArray()
                                                              : QByteArray("not a translation"));
            file.close();
    }

    // The game's Chinese is installed in every case, so the buttons are the only texts that change
    // with Qt's file.
    Speaking chinese(QStringLiteral("zh_CN"));
    ::testing::internal::CaptureStderr();
    // Null when no translation loads, in which case nothing is installed or removed below.
    const std::unique_ptr<QTranslator> qt = qtTranslation(QStringLiteral("zh_CN"), folder.path());
    if (qt != nullptr) {
        QCoreApplication::installTranslator(qt.get());
    }
    const PromptLook look = lostPrompt();
    if (qt != nullptr) {
        QCoreApplication::removeTranslator(qt.get());
    }
    // failOnMessage echoes any Qt message to stderr, so an empty capture means neither the file
    // nor the prompt made Qt print anything.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(qt != nullptr, GetParam().chinese);
    EXPECT_EQ(look.title, QString::fromUtf8(kPromptTitle));
    EXPECT_EQ(look.text, QString::fromUtf8(kLostText));
    EXPECT_EQ(look.yes, GetParam().chinese ? QStringLiteral("是(&Y)") : QStringLiteral("&Yes"));
    EXPECT_EQ(look.no, GetParam().chinese ? QStringLiteral("否(&N)") : QStringLiteral("&No"));
}

// Only Whole is expected to load; the other five forms leave the buttons in English.
INSTANTIATE_TEST_SUITE_P(Files, QtTranslation,
                         ::testing::Values(QtFileCase{"Whole", QtFile::Whole, true},
                                           QtFileCase{"Missing", QtFile::Missing, false},
                                           QtFileCase{"Empty", QtFile::Empty, false},
                                           QtFileCase{"Truncated", QtFile::Truncated, false},
                                           QtFileCase{"NotATranslation", QtFile::NotATranslation,
                                                      false},
                                           QtFileCase{"AFolder", QtFile::AFolder, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
