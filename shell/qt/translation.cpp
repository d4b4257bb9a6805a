// The language of the program's phrases.
#include "shell/qt/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

namespace {

const QString kFolder = QStringLiteral(":/i18n/");
const QString kPrefix = QStringLiteral("ulvreth_");
const QString kSuffix = QStringLiteral(".qm");

}  // namespace

QString chosenTranslation(const QStringList& languages, const QStringList& available) {
    for (const QString& language : languages) {
        const QLocale locale(language);
        if (locale.language() == QLocale::English) {
            return {};
        }
        if (locale.language() != QLocale::C && available.contains(locale.name())) {
            return locale.name();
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

void installTranslation() {
    const QString name =
        chosenTranslation(QLocale::system().uiLanguages(), availableTranslations());
    if (name.isEmpty()) {
        return;
    }
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(kFolder + kPrefix + name + kSuffix)) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

std::string translatedPhrase(Phrase phrase, const std::vector<std::string>& arguments) {
    return fillPhrase(
        QCoreApplication::translate(kPhraseContext, phraseSource(phrase)).toStdString(), arguments);
}
