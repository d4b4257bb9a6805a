// The language of the program's phrases, and Qt's own translation for it.
#include "shell/qt/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <optional>

namespace {

const QString kFolder = QStringLiteral(":/i18n/");
const QString kPrefix = QStringLiteral("ulvreth_");
const QString kSuffix = QStringLiteral(".qm");

bool isLetters(QStringView text, qsizetype length) {
    if (text.size() != length) {
        return false;
    }
    for (const QChar c : text) {
        if (!(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z')) {
            return false;
        }
    }
    return true;
}

bool isDigits(QStringView text, qsizetype length) {
    if (text.size() != length) {
        return false;
    }
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

// A language and the script it is written in.
struct Written {
    QLocale::Language language = QLocale::AnyLanguage;
    QLocale::Script script = QLocale::AnyScript;
};

// A language as a desktop or Qt names it ("zh", "zh-Hans-SG", "zh_SG.UTF-8"): two or three
// letters, then optionally a script of four letters and a territory of two letters or three
// digits, each after '-' or '_'; a codeset after '.' and a modifier after '@' are ignored. None
// where it is malformed or names a language, script or territory Qt does not know. The script is
// the one named, else the one the language is written in in that territory.
std::optional<Written> parseLanguage(QStringView text) {
    for (const QChar mark : {QChar(u'@'), QChar(u'.')}) {
        if (const qsizetype at = text.indexOf(mark); at >= 0) {
            if (at + 1 == text.size()) {
                return std::nullopt;
            }
            text = text.first(at);
        }
    }
    QList<QStringView> parts;
    qsizetype start = 0;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        if (at == text.size() || text[at] == u'-' || text[at] == u'_') {
            parts.append(text.sliced(start, at - start));
            start = at + 1;
        }
    }
    if (parts.size() > 3 || !(isLetters(parts[0], 2) || isLetters(parts[0], 3))) {
        return std::nullopt;
    }
    Written written{QLocale::codeToLanguage(parts[0]), QLocale::AnyScript};
    QLocale::Territory territory = QLocale::AnyTerritory;
    qsizetype next = 1;
    if (next < parts.size() && isLetters(parts[next], 4)) {
        written.script = QLocale::codeToScript(parts[next++]);
        if (written.script == QLocale::AnyScript) {
            return std::nullopt;
        }
    }
    if (next < parts.size() && (isLetters(parts[next], 2) || isDigits(parts[next], 3))) {
        territory = QLocale::codeToTerritory(parts[next++]);
        if (territory == QLocale::AnyTerritory) {
            return std::nullopt;
        }
    }
    if (next != parts.size() || written.language == QLocale::AnyLanguage) {
        return std::nullopt;
    }
    if (written.script == QLocale::AnyScript) {
        written.script = QLocale(written.language, territory).script();
    }
    return written;
}

}  // namespace

QString chosenTranslation(const QStringList& languages, const QStringList& available) {
    for (const QString& language : languages) {
        const std::optional<Written> wanted = parseLanguage(language);
        if (!wanted) {
            continue;
        }
        if (wanted->language == QLocale::English) {
            return {};
        }
        for (const QString& name : available) {
            const QLocale offered(name);
            if (offered.language() == wanted->language && offered.script() == wanted->script) {
                return name;
            }
        }
    }
    return {};
}

QStringList availableTranslations() {
    QStringList names;
    // Matched by hand: a name filter would build a regular expression.
    for (const QString& file : QDir(kFolder).entryList(QDir::Files)) {
        if (file.startsWith(kPrefix) && file.endsWith(kSuffix)) {
            names.append(file.mid(kPrefix.size(), file.size() - kPrefix.size() - kSuffix.size()));
        }
    }
    return names;
}

std::unique_ptr<QTranslator> qtTranslation(const QString& language, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)) {
        return nullptr;
    }
    return translator;
}

void installTranslation() {
    const QString name =
        chosenTranslation(QLocale::system().uiLanguages(), availableTranslations());
    if (name.isEmpty()) {
        return;
    }
    QCoreApplication* application = QCoreApplication::instance();
    auto* translator = new QTranslator(application);
    if (translator->load(kFolder + kPrefix + name + kSuffix)) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
    // Qt's own words (the prompts' buttons) come with the platform's Qt, as its plugins do.
    if (std::unique_ptr<QTranslator> qt =
            qtTranslation(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qt->setParent(application);
        QCoreApplication::installTranslator(qt.release());
    }
}

std::string translatedPhrase(Phrase phrase, const std::vector<std::string>& arguments) {
    return fillPhrase(
        QCoreApplication::translate(kPhraseContext, phraseSource(phrase)).toStdString(), arguments);
}
