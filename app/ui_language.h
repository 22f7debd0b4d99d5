#ifndef OVANTA_APP_UI_LANGUAGE_H_
#define OVANTA_APP_UI_LANGUAGE_H_

#include <QLocale>
#include <QStringList>
#include <memory>
#include <vector>

class QTranslator;

namespace ovanta {

// The languages the window speaks. Its texts are written in Simplified
// Chinese; English comes from the translation built into the program.
enum class UiLanguage { Chinese, English };

// English when the first of the system's UI languages (QLocale::uiLanguages,
// e.g. "en-GB") is English; Chinese for every other one, "C" and "POSIX" and
// an empty list included.
UiLanguage ui_language_for(const QStringList& ui_languages);

// The translators of one language, installed into the running application
// while this object lives and removed with it; create it after the
// QApplication and before the window, on the main thread. The language of the
// innermost one alive is current_ui_language().
//   English: the window's own English texts (embedded in the program).
//   Chinese: Qt's own Simplified Chinese texts (file and folder choosers,
//   message box buttons, entry menus), looked up in Qt's translations folder,
//   then in "translations" beside the executable and in
//   ../share/ovanta/translations; the default locale becomes zh_CN.
// A translation file that is missing leaves those texts in Qt's English.
class UiTranslations {
public:
    explicit UiTranslations(UiLanguage language);
    ~UiTranslations();
    UiTranslations(const UiTranslations&) = delete;
    UiTranslations& operator=(const UiTranslations&) = delete;

    // How many translation files were found and installed.
    int installed() const noexcept { return static_cast<int>(translators_.size()); }

private:
    std::vector<std::unique_ptr<QTranslator>> translators_;
    QLocale previous_locale_;  // the default locale before, restored with the translators
    UiLanguage previous_language_;
};

// The language the window speaks now: that of the innermost UiTranslations
// alive, Chinese (the window's own texts) when there is none. Window thread.
UiLanguage current_ui_language();

}  // namespace ovanta

#endif  // OVANTA_APP_UI_LANGUAGE_H_
