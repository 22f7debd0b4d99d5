#include "app/ui_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ovanta {
namespace {

// Built from app/translations/ovanta_en.ts and embedded by CMake.
const QString ENGLISH_TEXTS = QStringLiteral(":/i18n/ovanta_en.qm");

// Qt's own texts used by the window: choosers, boxes, entry menus.
const QString QT_CHINESE_TEXTS = QStringLiteral("qtbase_zh_CN");

// Where Qt's translation files may be: Qt's own folder (Linux packages,
// development installs), beside the program (Windows and macOS packages),
// and the installed data folder.
QStringList qt_translation_folders() {
    const QString program_dir = QCoreApplication::applicationDirPath();
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            program_dir + QStringLiteral("/translations"),
            program_dir + QStringLiteral("/../share/ovanta/translations")};
}

UiLanguage current_language = UiLanguage::Chinese;

}  // namespace

UiLanguage current_ui_language() {
    return current_language;
}

UiLanguage ui_language_for(const QStringList& ui_languages) {
    if (ui_languages.isEmpty()) return UiLanguage::Chinese;
    // "C" and "POSIX" name no language; QLocale reads them as C.
    const QLocale first(ui_languages.front());
    return first.language() == QLocale::English ? UiLanguage::English : UiLanguage::Chinese;
}

UiTranslations::UiTranslations(UiLanguage language) : previous_language_(current_language) {
    current_language = language;
    const auto install = [this](const QString& file, const QString& folder) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(file, folder)) return false;
        QCoreApplication::installTranslator(translator.get());
        translators_.push_back(std::move(translator));
        return true;
    };
    if (language == UiLanguage::English) {
        install(ENGLISH_TEXTS, QString());
        return;
    }
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
    for (const QString& folder : qt_translation_folders()) {
        if (install(QT_CHINESE_TEXTS, folder)) break;
    }
}

UiTranslations::~UiTranslations() {
    for (const auto& translator : translators_)
        QCoreApplication::removeTranslator(translator.get());
    QLocale::setDefault(previous_locale_);
    current_language = previous_language_;
}

}  // namespace ovanta
