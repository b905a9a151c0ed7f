#include "app/QtJapaneseTranslator.h"

#include <QByteArray>
#include <QLocale>

#include <array>
#include <cstring>
#include <optional>
#include <utility>

namespace {

struct QtText {
    const char* context;
    const char* english;
    const char* japanese;
};

// The words Debian's qtbase_ja.qm (Qt 6.4) does not translate but our dialogs show; the
// wording follows the rest of that translation ("新しいフォルダ").
constexpr std::array<QtText, 6> kMissingQtTexts{{
    {"QAbstractFileIconProvider", "Folder", "フォルダ"},
    {"QAbstractFileIconProvider", "Drive", "ドライブ"},
    {"QAbstractFileIconProvider", "File", "ファイル"},
    {"QAbstractFileIconProvider", "%1 File", "%1 ファイル"},
    {"QAbstractFileIconProvider", "Shortcut", "ショートカット"},
    {"QAbstractFileIconProvider", "Unknown", "不明"},
}};

// The variables Qt reads for the system's locale, the one that decides before the others first.
constexpr std::array<const char*, 9> kLocaleVariables{"LC_ALL",      "LC_TIME",        "LC_NUMERIC",
                                                      "LC_MONETARY", "LC_MESSAGES",    "LC_MEASUREMENT",
                                                      "LC_COLLATE",  "LANGUAGE",       "LANG"};
constexpr char kJapaneseLocale[] = "ja_JP.UTF-8";

} // namespace

QString QtJapaneseTranslator::translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                                        int /*n*/) const
{
    if (context == nullptr || sourceText == nullptr)
        return {};
    for (const QtText& text : kMissingQtTexts) {
        if (std::strcmp(text.context, context) == 0 && std::strcmp(text.english, sourceText) == 0)
            return QString::fromUtf8(text.japanese);
    }
    return {};
}

void QtJapaneseTranslator::useJapaneseSystemLocale()
{
    std::array<std::optional<QByteArray>, kLocaleVariables.size()> saved;
    for (std::size_t i = 0; i < kLocaleVariables.size(); ++i) {
        if (qEnvironmentVariableIsSet(kLocaleVariables[i]))
            saved[i] = qgetenv(kLocaleVariables[i]);
        qunsetenv(kLocaleVariables[i]);
    }
    qputenv("LANG", kJapaneseLocale);
    // The first use makes Qt read the environment; later uses keep what it read.
    (void)QLocale::system().name();
    for (std::size_t i = 0; i < kLocaleVariables.size(); ++i) {
        if (saved[i])
            qputenv(kLocaleVariables[i], *saved[i]);
        else
            qunsetenv(kLocaleVariables[i]);
    }
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
}
