// The window's words for failures: every kind in Chinese and in English, the
// library phrases it knows, and a bad photo as the batch summary and the
// preview area show it, named once and never by its path.

#include "app/error_words.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <chrono>
#include <set>

#include "app/batch_threads.h"
#include "app/paths.h"
#include "app/ui_language.h"
#include "core/wording.h"
#include "formats/decode.h"
#include "tests/app/app_fixture.h"
#include "tests/support/bad_inputs.h"
#include "tests/support/fixtures.h"

namespace ovanta::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path PHOTO = fs::path("in") / "x.jpg";
const fs::path DESTINATION = fs::path("out") / "x_framed.jpg";
const fs::path LOGO = fs::path("assets") / "brand_logo.png";

struct WordingCase {
    const char* name;
    Error error;
    QString chinese;  // in a line about PHOTO
};

// One case at least for every kind; the file is PHOTO where the kind is about
// the photo itself, another file where it usually is one.
std::vector<WordingCase> wording_cases() {
    return {
        {"plain message", Error("something odd"), "something odd"},
        {"other without words", Error(ErrorKind::other, PHOTO), "出现意外错误"},
        {"other about another file", Error(ErrorKind::other, "out", "Permission denied"),
         "out：没有权限"},
        {"not found", Error(ErrorKind::not_found, PHOTO), "找不到该文件"},
        {"a folder", Error(ErrorKind::not_regular_file, PHOTO, "a folder"),
         "不是照片文件（文件夹）"},
        {"cannot read", Error(ErrorKind::cannot_read, PHOTO, "Permission denied"),
         "无法读取该文件（没有权限）"},
        {"empty", Error(ErrorKind::empty_file, PHOTO), "文件是空的"},
        {"not an image", Error(ErrorKind::not_an_image, PHOTO),
         "不是 JPEG、PNG、HEIC、AVIF、WebP 或 TIFF 图片"},
        {"file too large",
         Error(ErrorKind::file_too_large, PHOTO, "5.0 GiB; photo files of up to 4 GiB are read"),
         "文件太大，不可能是照片（5.0 GiB，照片文件最大只读取 4 GiB）"},
        {"image too large", Error(ErrorKind::image_too_large, PHOTO, "100000 x 100000"),
         "图片超过支持的 2.5 亿像素（100000 x 100000）"},
        {"truncated", Error(ErrorKind::truncated, PHOTO, "Premature end of JPEG file"),
         "文件不完整（JPEG 数据提前结束）"},
        {"corrupt", Error(ErrorKind::corrupt, PHOTO, "Corrupt JPEG data: bad Huffman code"),
         "文件已损坏（JPEG 数据损坏：霍夫曼编码错误）"},
        {"corrupt, unknown words", Error(ErrorKind::corrupt, PHOTO, "IHDR: bad widget"),
         "文件已损坏（IHDR: bad widget）"},
        {"unsupported variant",
         Error(ErrorKind::unsupported_variant, PHOTO, "Unsupported JPEG data precision 12"),
         "不支持这种图片格式（不支持 12 位精度的 JPEG 数据）"},
        {"out of memory", Error(ErrorKind::out_of_memory, PHOTO, "6000 x 4000"),
         "内存不足（6000 x 4000）"},
        {"folder unlistable", Error(ErrorKind::folder_unlistable, "in", "Permission denied"),
         "无法读取文件夹 in（没有权限）"},
        {"folder uncreatable", Error(ErrorKind::folder_uncreatable, "out", "Not a directory"),
         "无法创建输出目录 out（路径中有一项不是文件夹）"},
        {"name unexaminable",
         Error(ErrorKind::name_unexaminable, DESTINATION, "File name too long"),
         "无法检查输出文件名 out/x_framed.jpg（文件名过长）"},
        {"cannot write", Error(ErrorKind::cannot_write, DESTINATION, "No space left on device"),
         "无法写入 out/x_framed.jpg（磁盘空间不足）"},
        {"destination exists", Error(ErrorKind::destination_exists, DESTINATION),
         "无法写入 out/x_framed.jpg：同名文件已存在，未覆盖"},
        {"no free name", Error(ErrorKind::no_free_name, DESTINATION, "9999"),
         "没有与 out/x_framed.jpg 同类的可用输出文件名（编号直到 9999 都已被占用）"},
        {"exif too long", Error(ErrorKind::exif_too_long, DESTINATION, "70000"),
         "无法写入 out/x_framed.jpg：EXIF 数据过长（70000 字节，一个 JPEG 数据段最多容纳 65,533 "
         "字节）"},
        {"metadata too long",
         Error(ErrorKind::metadata_too_long, DESTINATION,
               "the IPTC data is too long (70,000 bytes; a JPEG holds at most 65,507)"),
         "无法写入 out/x_framed.jpg（IPTC 数据过长：70,000 字节，JPEG 最多容纳 65,507 字节）"},
        {"font",
         Error(ErrorKind::font_unusable, fs::path("fonts") / "arialbd.ttf", "unknown file format"),
         "无法载入字体 fonts/arialbd.ttf（无法识别的文件格式）"},
        {"built-in font", Error(ErrorKind::font_unusable, {}, "invalid pixel size"),
         "无法载入字体（invalid pixel size）"},
        // The logo's own failure is worded too, without naming the logo again.
        {"logo",
         Error(ErrorKind::logo_unusable, LOGO,
               Error(ErrorKind::truncated, LOGO, "Premature end of JPEG file")),
         "无法使用品牌 Logo assets/brand_logo.png：文件不完整（JPEG 数据提前结束）"},
        {"interrupted", Error(ErrorKind::interrupted, PHOTO), "运行被中断，未写入"},
    };
}

class ErrorWordsTest : public AppTest {};

// The English window says exactly what the command line says: both word the
// core's one table.
TEST_F(ErrorWordsTest, EveryKindInChineseAndInTheCommandLinesEnglish) {
    const std::vector<WordingCase> cases = wording_cases();
    std::set<ErrorKind> worded;
    for (const WordingCase& c : cases) {
        worded.insert(c.error.kind());
        EXPECT_EQ(error_words(c.error, PHOTO), c.chinese) << c.name;
    }
    for (int kind = 0; kind <= static_cast<int>(ErrorKind::interrupted); ++kind)
        EXPECT_TRUE(worded.contains(static_cast<ErrorKind>(kind))) << "kind " << kind;

    const UiTranslations english(UiLanguage::English);
    ASSERT_EQ(english.installed(), 1);
    for (const WordingCase& c : cases) {
        EXPECT_EQ(error_words(c.error, PHOTO), QString::fromStdString(error_text(c.error, PHOTO)))
            << c.name;
    }
    EXPECT_EQ(error_words(Error(ErrorKind::truncated, PHOTO, "Premature end of JPEG file"), PHOTO),
              QStringLiteral("the file is truncated: Premature end of JPEG file"));
}

// Every text of the core's table has Chinese words, each phrase with no more
// values than it holds: a new kind, sentence or phrase fails here until the
// window can say it.
TEST_F(ErrorWordsTest, EveryTextOfTheCoresTableHasChineseWords) {
    for (int kind = 0; kind <= static_cast<int>(ErrorKind::interrupted); ++kind) {
        const KindWording& wording = kind_wording(static_cast<ErrorKind>(kind));
        for (const char* sentence :
             {wording.about, wording.about_detail, wording.naming, wording.naming_detail}) {
            const std::optional<QString> chinese = chinese_words(sentence);
            ASSERT_TRUE(chinese) << "kind " << kind << ": " << sentence;
            for (const char* hole : {"{file}", "{detail}"}) {
                EXPECT_EQ(chinese->contains(QLatin1String(hole)),
                          std::string_view(sentence).find(hole) != std::string_view::npos)
                    << sentence << ": " << hole;
            }
        }
    }
    for (const char* phrase : known_phrases()) {
        const std::optional<QString> chinese = chinese_words(phrase);
        ASSERT_TRUE(chinese) << phrase;
        std::size_t holes = 0;
        for (std::size_t at = std::string_view(phrase).find("{}"); at != std::string_view::npos;
             at = std::string_view(phrase).find("{}", at + 2))
            ++holes;
        for (int n = static_cast<int>(holes) + 1; n <= 9; ++n)
            EXPECT_FALSE(chinese->contains(QStringLiteral("%") + QString::number(n))) << phrase;
    }
}

TEST_F(ErrorWordsTest, TheFileIsNamedOnlyWhenTheTextIsNotAboutIt) {
    for (const WordingCase& c : wording_cases()) {
        if (c.error.file().empty()) continue;
        // About its own file (a line that already names it): never named.
        const QString about_itself = error_words(c.error, c.error.file());
        EXPECT_FALSE(about_itself.contains(path_qstring(c.error.file()))) << c.name;
        EXPECT_FALSE(about_itself.isEmpty()) << c.name;
        // About another photo: named, whatever the kind.
        EXPECT_TRUE(error_words(c.error, "elsewhere.jpg").contains(path_qstring(c.error.file())))
            << c.name;
    }
    EXPECT_EQ(failure_text(PHOTO, Error(ErrorKind::not_an_image, PHOTO)),
              QStringLiteral("x.jpg: 不是 JPEG、PNG、HEIC、AVIF、WebP 或 TIFF 图片"));
    EXPECT_EQ(failure_text(PHOTO, Error(ErrorKind::folder_uncreatable, "out", "File exists")),
              QStringLiteral("x.jpg: 无法创建输出目录 out（文件已存在）"));
}

TEST_F(ErrorWordsTest, KnownLibraryPhrasesAreTranslatedWithTheirValues) {
    struct Case {
        const char* name;
        std::string detail;
        QString chinese;
    };
    const Case cases[] = {
        {"libjpeg, two values", "Not a JPEG file: starts with 0x6e 0x6f",
         "不是 JPEG 文件（开头为 0x6e 0x6f）"},
        {"values in another order", "Corrupt JPEG data: 12 extraneous bytes before marker 0xc4",
         "JPEG 数据损坏：标记 0xc4 前有 12 个多余字节"},
        {"value leading", "IDAT: CRC error", "IDAT 数据块校验错误"},
        {"value dropped", "Insufficient memory (case 4)", "内存不足"},
        {"a value that looks like a placeholder", "Huffman table %2 was not defined",
         "霍夫曼表 %2 未定义"},
        {"system words in another case", "permission denied", "没有权限"},
        {"ours, with the format as a value", "the TIFF header is incomplete", "TIFF 文件头不完整"},
        {"unknown words as they stand", "Bogus widget", "Bogus widget"},
        {"a known phrase with more after it", "Permission denied here", "Permission denied here"},
        {"a value missing", "Huffman table  was not defined", "Huffman table  was not defined"},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(detail_words(c.detail), c.chinese) << c.name;
    // In English a detail is shown as the library, the system or Ovanta gave
    // it, as the command line shows it.
    const UiTranslations english(UiLanguage::English);
    for (const Case& c : cases)
        EXPECT_EQ(detail_words(c.detail), QString::fromStdString(c.detail)) << c.name;
}

// Every detail the core gives for the damaged and hostile inputs of every
// format (tests/support/bad_inputs) is a phrase the window has words for, or
// a bare value (a size, a number) where the kind's sentence puts it.
TEST_F(ErrorWordsTest, EveryDetailOfTheBadInputsHasWindowWords) {
    const fs::path corpus = dir_ / "corpus";
    for (const BadInput& input : write_bad_input_corpus(corpus)) {
        if (input.problem.empty()) continue;
        try {
            const PhotoFile opened = open_photo(corpus / input.file);
            (void)decode_photo(opened);
            ADD_FAILURE() << input.file << " decoded";
        } catch (const Error& error) {
            const std::string& detail = error.detail();
            const bool value_kind = error.kind() == ErrorKind::image_too_large ||
                                    error.kind() == ErrorKind::out_of_memory;
            if (detail.empty() || value_kind) continue;
            EXPECT_TRUE(find_phrase(detail))
                << input.file << ": no window words for \"" << detail << "\"";
        }
    }
}

// A JPEG whose last bytes are missing, as a copy cut short leaves it.
fs::path truncated_jpeg(const fs::path& path) {
    write_test_jpeg(path, asymmetric_image(96, 64));
    std::vector<std::uint8_t> bytes = read_bytes(path);
    bytes.resize(bytes.size() - 12);
    write_bytes(path, bytes);
    return path;
}

TEST_F(ErrorWordsTest, BadPhotosInTheSummaryAndThePreviewAreNamedOnceWithoutTheirPath) {
    const fs::path good = photo(dir_ / "photos" / "good.png");
    const fs::path truncated = truncated_jpeg(dir_ / "photos" / "truncated.jpg");
    const fs::path broken = dir_ / "photos" / "broken_01.jpg";
    write_bytes(broken, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'h', 'o', 't', 'o'});
    const QString folder = path_qstring(dir_ / "photos");

    const auto app = make_app();
    app->_add_paths({good, truncated, broken});
    app->output_var.set(path_utf8(dir_ / "out"));
    app->generate();
    join_batch_threads();
    app->_handle_events();
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].kind, "warning");
    QStringList lines = dialogs_.boxes[0].text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("以下文件未能处理："));
    lines.removeFirst();
    lines.sort();  // they come in the order the photos finished
    EXPECT_EQ(
        lines,
        QStringList({QStringLiteral("broken_01.jpg: 不是 JPEG、PNG、HEIC、AVIF、WebP 或 TIFF 图片"),
                     QStringLiteral("truncated.jpg: 文件不完整（JPEG 数据提前结束）")}));
    EXPECT_FALSE(dialogs_.boxes[0].text.contains(folder));

    // The preview area shows the selected photo; its failure does not name it.
    QApplication::processEvents();
    app->file_list->setCurrentRow(1);
    QApplication::processEvents();
    ASSERT_TRUE(app->preview_worker->wait_idle(60s));
    app->_handle_events();
    EXPECT_EQ(app->preview_status_var.get(), "无法生成预览：文件不完整（JPEG 数据提前结束）");
    EXPECT_EQ(app->preview_label->text(),
              QStringLiteral("无法生成预览：文件不完整（JPEG 数据提前结束）"));
}

TEST_F(ErrorWordsTest, TheEnglishWindowWordsTheSameFailuresInEnglish) {
    const UiTranslations english(UiLanguage::English);
    const fs::path truncated = truncated_jpeg(dir_ / "truncated.jpg");
    const auto app = make_app();
    app->_add_paths({truncated});
    app->output_var.set(path_utf8(dir_ / "out"));
    app->generate();
    join_batch_threads();
    QApplication::processEvents();
    ASSERT_TRUE(app->preview_worker->wait_idle(60s));
    app->_handle_events();
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].text,
              QStringLiteral("These files could not be framed:\n"
                             "truncated.jpg: the file is truncated: Premature end of JPEG file"));
    EXPECT_EQ(app->preview_status_var.get(),
              "No preview: the file is truncated: Premature end of JPEG file");
}

}  // namespace
}  // namespace ovanta::testing
