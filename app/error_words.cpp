#include "app/error_words.h"

#include <QTranslator>
#include <optional>
#include <vector>

#include "app/paths.h"
#include "app/ui_language.h"
#include "core/strings.h"
#include "core/wording.h"

namespace ovanta {
namespace {

// Built from app/translations/ovanta_zh_CN.ts and embedded by CMake. Never
// destroyed: it lives as long as the process.
const QTranslator& chinese_translator() {
    static const QTranslator* const translator = [] {
        auto* loaded = new QTranslator;
        (void)loaded->load(QStringLiteral(":/i18n/ovanta_zh_CN.qm"));
        return loaded;
    }();
    return *translator;
}

// `english` in the window's language now; as it stands where it has no
// translation.
QString translated(const char* english) {
    if (current_ui_language() == UiLanguage::Chinese) {
        if (const std::optional<QString> chinese = chinese_words(english)) return *chinese;
    }
    return QString::fromUtf8(english);
}

// `text` with %1 ... %9 replaced by `values` in one pass, so that a value
// holding "%2" (a file name can) is never replaced again. A %n without a value
// stays as it is.
QString fill(const QString& text, const std::vector<QString>& values) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('%') && i + 1 < text.size()) {
            const int n = text[i + 1].digitValue();
            if (n >= 1 && static_cast<std::size_t>(n) <= values.size()) {
                out += values[static_cast<std::size_t>(n) - 1];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// `sentence` with {file} and {detail} replaced in one pass, as fill_sentence
// does for the English words.
QString fill_sentence(const QString& sentence, const QString& file, const QString& detail) {
    static const QString FILE_HOLE = QStringLiteral("{file}");
    static const QString DETAIL_HOLE = QStringLiteral("{detail}");
    QString out;
    out.reserve(sentence.size() + file.size() + detail.size());
    for (qsizetype i = 0; i < sentence.size();) {
        if (QStringView(sentence).mid(i).startsWith(FILE_HOLE)) {
            out += file;
            i += FILE_HOLE.size();
        } else if (QStringView(sentence).mid(i).startsWith(DETAIL_HOLE)) {
            out += detail;
            i += DETAIL_HOLE.size();
        } else {
            out += sentence[i++];
        }
    }
    return out;
}

}  // namespace

std::optional<QString> chinese_words(const char* english) {
    const QString words = chinese_translator().translate(ERROR_CONTEXT, english);
    if (words.isEmpty()) return std::nullopt;
    return words;
}

QString detail_words(std::string_view detail) {
    const QString as_it_stands =
        QString::fromUtf8(detail.data(), static_cast<qsizetype>(detail.size()));
    const std::optional<PhraseMatch> phrase = find_phrase(detail);
    if (!phrase) return as_it_stands;
    const QString words = translated(phrase->pattern);
    if (words == QLatin1String(phrase->pattern)) return as_it_stands;  // English, or no words
    std::vector<QString> values;
    for (const std::string_view value : phrase->values)
        values.push_back(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    return fill(words, values);
}

QString error_words(const Error& error, const std::filesystem::path& photo) {
    const bool named = !error.file().empty() && error.file() != photo;
    // A cause is about this error's file, which the sentence deals with.
    const QString detail = error.cause() != nullptr ? error_words(*error.cause(), error.file())
                                                    : detail_words(error.detail());
    const QString sentence =
        translated(sentence_of(kind_wording(error.kind()), named, !detail.isEmpty()));
    return fill_sentence(sentence, named ? path_qstring(error.file()) : QString(), detail);
}

QString failure_text(const std::filesystem::path& photo, const Error& error) {
    return path_qstring(photo.filename()) + QStringLiteral(": ") + error_words(error, photo);
}

}  // namespace ovanta
