// The window's language: chosen from the system's UI languages, English from
// the embedded translation, Qt's own texts in Chinese otherwise.

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "app/ovanta_app.h"
#include "app/texts.h"
#include "app/ui_language.h"
#include "tests/app/app_fixture.h"

namespace ovanta::testing {
namespace {

// Han characters and CJK punctuation: none may be left in the English window.
bool has_chinese(const QString& text) {
    // Checks each UTF-16 unit against three ranges: CJK punctuation and kana, the main Han
    // ideograph block, and full-width forms.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
            (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// Every text the window shows now: labels, buttons, tick boxes, title.
std::vector<QString> shown_texts(const OvantaApp& app) {
    // Starts with the title, then every QLabel and every QAbstractButton child, which covers push
    // buttons and check boxes alike.
    std::vector<QString> texts{app.windowTitle()};
    for (const QLabel* label : app.findChildren<QLabel*>()) texts.push_back(label->text());
    for (const QAbstractButton* button : app.findChildren<QAbstractButton*>())
        texts.push_back(button->text());
    return texts;
}

// Only the first entry decides. English is chosen only when the list starts with an en tag, so
// German before English gives Chinese. An empty list, C and POSIX also give Chinese.
TEST(UiLanguageFor, EnglishOnlyWhenTheFirstUiLanguageIsEnglish) {
    struct Case {
        const char* name;
        QStringList ui_languages;
        UiLanguage expected;
    };
    const Case cases[] = {
        {"American English", {"en-US"}, UiLanguage::English},
        {"plain English", {"en"}, UiLanguage::English},
        {"British English before Chinese", {"en-GB", "zh-CN"}, UiLanguage::English},
        {"Simplified Chinese", {"zh-CN"}, UiLanguage::Chinese},
        {"Traditional Chinese", {"zh-Hant-TW"}, UiLanguage::Chinese},
        {"German before English", {"de-DE", "en-US"}, UiLanguage::Chinese},
        {"French", {"fr-FR"}, UiLanguage::Chinese},
        {"C locale", {"C"}, UiLanguage::Chinese},
        {"POSIX locale", {"POSIX"}, UiLanguage::Chinese},
        {"nothing known", {}, UiLanguage::Chinese},
    };
    for (const Case& c : cases) EXPECT_EQ(ui_language_for(c.ui_languages), c.expected) << c.name;
}

class LanguageTest : public AppTest {};

TEST_F(LanguageTest, EnglishWindowHasNoChineseLeft) {
    // The English .qm must be compiled into the resources; without it the rest would be checking
    // the Chinese window.
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/i18n/ovanta_en.qm"))) << "embedded translation";
    const UiTranslations english(UiLanguage::English);
    // Exactly one translation is expected to be in place.
    ASSERT_EQ(english.installed(), 1);
    const auto app = make_app();

    std::vector<QString> texts = shown_texts(*app);
    // generate with no photos and colour picking before any preview exist to record a box and a
    // status line, so messages shown only on those paths are checked too.
    app->generate();  // no photos: a box
    app->_add_paths({photo(dir_ / "a.png")});
    texts.push_back(QString::fromStdString(app->status_var.get()));
    app->toggle_color_pick();  // no preview yet: a status line
    texts.push_back(QString::fromStdString(app->status_var.get()));
    for (const ShownBox& box : dialogs_.boxes) texts.push_back(box.text);
    // The formatting helpers are called directly with sample arguments, covering messages the
    // window is not driven to here.
    for (const std::string& formatted :
         {added_status(1), progress_status(1, 2), done_status(1, 1), preview_failed("x"),
          picked_status("#112233"), pick_failed("x")})
        texts.push_back(QString::fromStdString(formatted));
    for (const QString& formatted : {open_folder_failed("x"), failures_box_text({"a.jpg: x"}),
                                     success_box_text(2, "/out"), restore_failed("x")})
        texts.push_back(formatted);
    for (const QString& text : texts) EXPECT_FALSE(has_chinese(text)) << text.toStdString();

    // A few by their words, numbers in place.
    std::vector<QString> buttons;
    for (const QPushButton* button : app->findChildren<QPushButton*>())
        buttons.push_back(button->text());
    for (const QString& expected : {QStringLiteral("Add photos"), QStringLiteral("Frame photos")})
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), expected), buttons.end())
            << expected.toStdString();
    // The third check box is the colour option, spelled "Colour" in English.
    EXPECT_EQ(app->findChildren<QCheckBox*>().at(2)->text(), QStringLiteral("Colour swatches"));
    // Singular and plural counts take different English forms.
    EXPECT_EQ(added_status(1), "1 photo in the list.");
    EXPECT_EQ(added_status(12), "12 photos in the list.");
    EXPECT_EQ(success_box_text(1, "/out"),
              QStringLiteral("1 framed photo written.\nOutput folder:\n/out"));
    EXPECT_EQ(done_status(3, 1), "Done: 3 framed, 1 failed.");

    // Qt's standard button text stays English, so no Qt Chinese translation was installed for the
    // English setting.
    QMessageBox box(QMessageBox::Information, APP_TITLE, QStringLiteral("x"), QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
}

// The translations object lives only inside the block, which shows that its destructor removes
// what it installed.
TEST_F(LanguageTest, ChineseWindowWithQtsOwnTextsInChinese) {
    {
        const UiTranslations chinese(UiLanguage::Chinese);
        EXPECT_EQ(chinese.installed(), 1)
            << "Qt's Simplified Chinese translation (qt6-translations-l10n)";
        QMessageBox box(QMessageBox::Information, APP_TITLE, QStringLiteral("x"), QMessageBox::Ok);
        EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        QFileDialog chooser;
        // The non-native dialog makes the labels come from Qt's own widgets, whose texts the
        // translation covers.
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        EXPECT_EQ(chooser.labelText(QFileDialog::LookIn), QStringLiteral("查找范围："));
        EXPECT_EQ(chooser.labelText(QFileDialog::Reject), QStringLiteral("取消"));

        const auto app = make_app();
        app->_add_paths({photo(dir_ / "a.png"), photo(dir_ / "b.png")});
        // The status message is built from the Chinese text with the count 2 filled in.
        EXPECT_EQ(app->status_var.get(), "已添加 2 张照片。");
        EXPECT_EQ(app->generate_button->text(), QStringLiteral("生成边框照片"));
    }
    // Gone with the object: Qt's texts are English again.
    QMessageBox box(QMessageBox::Information, APP_TITLE, QStringLiteral("x"), QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
}

}  // namespace
}  // namespace ovanta::testing
