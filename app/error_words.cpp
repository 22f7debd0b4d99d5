#include "app/error_words.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QCoreApplication>

#include "app/paths.h"
#include "app/texts.h"
#include "core/strings.h"

namespace ovanta {
namespace {

// What the window says for one kind. `about` serves when the text is already
// about the error's file (or the error names none); `naming` names it as %1.
// `detail` puts a bare value (a number) into words of its own, as %1; without
// it the detail is a phrase, shown through detail_words. For `other` the
// detail is the whole message and `about` stands only when it is empty.
struct KindWords {
    const char* about;
    const char* naming;
    const char* detail = nullptr;
};

// Around the sentence: the detail in parentheses, or a second sentence after a
// colon (the file of an `other` failure, a logo's own failure).
constexpr const char* IN_PARENTHESES = QT_TRANSLATE_NOOP("ovanta", "%1（%2）");
constexpr const char* FOLLOWED_BY = QT_TRANSLATE_NOOP("ovanta", "%1：%2");

// Every kind has its words: a new kind is a compile error here (-Werror=switch
// on the window's code), never a line that says nothing.
KindWords words_of(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::other:
            return {QT_TRANSLATE_NOOP("ovanta", "出现意外错误"), FOLLOWED_BY};
        case ErrorKind::not_found:
            return {QT_TRANSLATE_NOOP("ovanta", "找不到该文件"),
                    QT_TRANSLATE_NOOP("ovanta", "找不到 %1")};
        case ErrorKind::not_regular_file:
            return {QT_TRANSLATE_NOOP("ovanta", "不是照片文件"),
                    QT_TRANSLATE_NOOP("ovanta", "%1 不是照片文件")};
        case ErrorKind::cannot_read:
            return {QT_TRANSLATE_NOOP("ovanta", "无法读取该文件"),
                    QT_TRANSLATE_NOOP("ovanta", "无法读取 %1")};
        case ErrorKind::empty_file:
            return {QT_TRANSLATE_NOOP("ovanta", "文件是空的"),
                    QT_TRANSLATE_NOOP("ovanta", "%1 是空文件")};
        case ErrorKind::not_an_image:
            return {QT_TRANSLATE_NOOP("ovanta", "不是 JPEG、PNG、HEIC、AVIF、WebP 或 TIFF 图片"),
                    QT_TRANSLATE_NOOP("ovanta", "%1 不是 JPEG、PNG、HEIC、AVIF、WebP 或 TIFF 图片")};
        case ErrorKind::file_too_large:
            return {QT_TRANSLATE_NOOP("ovanta", "文件太大，不可能是照片"),
                    QT_TRANSLATE_NOOP("ovanta", "%1 太大，不可能是照片")};
        case ErrorKind::image_too_large:
            return {QT_TRANSLATE_NOOP("ovanta", "图片超过支持的 2.5 亿像素"),
                    QT_TRANSLATE_NOOP("ovanta", "%1 超过支持的 2.5 亿像素")};
        case ErrorKind::truncated:
            return {QT_TRANSLATE_NOOP("ovanta", "文件不完整"),
                    QT_TRANSLATE_NOOP("ovanta", "%1 不完整")};
        case ErrorKind::corrupt:
            return {QT_TRANSLATE_NOOP("ovanta", "文件已损坏"),
                    QT_TRANSLATE_NOOP("ovanta", "%1 已损坏")};
        case ErrorKind::unsupported_variant:
            return {QT_TRANSLATE_NOOP("ovanta", "不支持这种图片格式"),
                    QT_TRANSLATE_NOOP("ovanta", "%1 是不支持的图片格式")};
        case ErrorKind::out_of_memory:
            return {QT_TRANSLATE_NOOP("ovanta", "内存不足"),
                    QT_TRANSLATE_NOOP("ovanta", "内存不足，无法处理 %1")};
        case ErrorKind::folder_unlistable:
            return {QT_TRANSLATE_NOOP("ovanta", "无法读取该文件夹"),
                    QT_TRANSLATE_NOOP("ovanta", "无法读取文件夹 %1")};
        case ErrorKind::folder_uncreatable:
            return {QT_TRANSLATE_NOOP("ovanta", "无法创建输出目录"),
                    QT_TRANSLATE_NOOP("ovanta", "无法创建输出目录 %1")};
        case ErrorKind::name_unexaminable:
            return {QT_TRANSLATE_NOOP("ovanta", "无法检查输出文件名"),
                    QT_TRANSLATE_NOOP("ovanta", "无法检查输出文件名 %1")};
        case ErrorKind::cannot_write:
            return {QT_TRANSLATE_NOOP("ovanta", "无法写入文件"),
                    QT_TRANSLATE_NOOP("ovanta", "无法写入 %1")};
        case ErrorKind::destination_exists:
            return {QT_TRANSLATE_NOOP("ovanta", "同名文件已存在，未覆盖"),
                    QT_TRANSLATE_NOOP("ovanta", "无法写入 %1：同名文件已存在，未覆盖")};
        case ErrorKind::no_free_name:
            return {QT_TRANSLATE_NOOP("ovanta", "没有可用的输出文件名"),
                    QT_TRANSLATE_NOOP("ovanta", "没有与 %1 同类的可用输出文件名"),
                    QT_TRANSLATE_NOOP("ovanta", "编号直到 %1 都已被占用")};
        case ErrorKind::exif_too_long:
            return {QT_TRANSLATE_NOOP("ovanta", "EXIF 数据过长"),
                    QT_TRANSLATE_NOOP("ovanta", "无法写入 %1：EXIF 数据过长"),
                    QT_TRANSLATE_NOOP("ovanta", "%1 字节，一个 JPEG 数据段最多容纳 65,533 字节")};
        case ErrorKind::metadata_too_long:
            return {QT_TRANSLATE_NOOP("ovanta", "元数据过长"),
                    QT_TRANSLATE_NOOP("ovanta", "无法写入 %1")};
        case ErrorKind::font_unusable:
            return {QT_TRANSLATE_NOOP("ovanta", "无法载入字体"),
                    QT_TRANSLATE_NOOP("ovanta", "无法载入字体 %1")};
        case ErrorKind::logo_unusable:
            return {QT_TRANSLATE_NOOP("ovanta", "无法使用品牌 Logo"),
                    QT_TRANSLATE_NOOP("ovanta", "无法使用品牌 Logo %1")};
        case ErrorKind::interrupted:
            return {QT_TRANSLATE_NOOP("ovanta", "运行被中断，未写入"),
                    QT_TRANSLATE_NOOP("ovanta", "%1 未写入：运行被中断")};
    }
    // Only a value outside the enumeration comes here.
    return words_of(ErrorKind::other);
}

// A phrase of a library or of the system, and the window's words for it. Each
// "{}" stands for a value (a number, a marker, a chunk's name), which the words
// take as %1, %2, ... in the same order.
struct KnownPhrase {
    std::string_view library;
    const char* words;
};

constexpr KnownPhrase KNOWN_PHRASES[] = {
    // libjpeg
    {"Premature end of JPEG file", QT_TRANSLATE_NOOP("ovanta", "JPEG 数据提前结束")},
    {"Premature end of input file", QT_TRANSLATE_NOOP("ovanta", "文件提前结束")},
    {"Empty input file", QT_TRANSLATE_NOOP("ovanta", "文件是空的")},
    {"Not a JPEG file: starts with {} {}",
     QT_TRANSLATE_NOOP("ovanta", "不是 JPEG 文件（开头为 %1 %2）")},
    {"Corrupt JPEG data: bad Huffman code",
     QT_TRANSLATE_NOOP("ovanta", "JPEG 数据损坏：霍夫曼编码错误")},
    {"Corrupt JPEG data: bad arithmetic code",
     QT_TRANSLATE_NOOP("ovanta", "JPEG 数据损坏：算术编码错误")},
    {"Corrupt JPEG data: premature end of data segment",
     QT_TRANSLATE_NOOP("ovanta", "JPEG 数据损坏：数据段提前结束")},
    {"Corrupt JPEG data: {} extraneous bytes before marker {}",
     QT_TRANSLATE_NOOP("ovanta", "JPEG 数据损坏：标记 %2 前有 %1 个多余字节")},
    {"Corrupt JPEG data: found marker {} instead of RST{}",
     QT_TRANSLATE_NOOP("ovanta", "JPEG 数据损坏：在应为 RST%2 处遇到标记 %1")},
    {"Bogus marker length", QT_TRANSLATE_NOOP("ovanta", "标记长度错误")},
    {"Bogus Huffman table definition", QT_TRANSLATE_NOOP("ovanta", "霍夫曼表定义错误")},
    {"Huffman table {} was not defined", QT_TRANSLATE_NOOP("ovanta", "霍夫曼表 %1 未定义")},
    {"Quantization table {} was not defined", QT_TRANSLATE_NOOP("ovanta", "量化表 %1 未定义")},
    {"Invalid JPEG file structure: two SOI markers",
     QT_TRANSLATE_NOOP("ovanta", "JPEG 文件结构错误：有两个 SOI 标记")},
    {"Invalid JPEG file structure: two SOF markers",
     QT_TRANSLATE_NOOP("ovanta", "JPEG 文件结构错误：有两个 SOF 标记")},
    {"Invalid JPEG file structure: missing SOS marker",
     QT_TRANSLATE_NOOP("ovanta", "JPEG 文件结构错误：缺少 SOS 标记")},
    {"Invalid JPEG file structure: SOS before SOF",
     QT_TRANSLATE_NOOP("ovanta", "JPEG 文件结构错误：SOS 标记在 SOF 之前")},
    {"JPEG datastream contains no image", QT_TRANSLATE_NOOP("ovanta", "JPEG 数据中没有图像")},
    {"Unsupported marker type {}", QT_TRANSLATE_NOOP("ovanta", "不支持的标记类型 %1")},
    {"Unsupported JPEG data precision {}",
     QT_TRANSLATE_NOOP("ovanta", "不支持 %1 位精度的 JPEG 数据")},
    {"Unsupported JPEG process: SOF type {}",
     QT_TRANSLATE_NOOP("ovanta", "不支持的 JPEG 编码方式（SOF 类型 %1）")},
    {"Sorry, arithmetic coding is not implemented",
     QT_TRANSLATE_NOOP("ovanta", "不支持算术编码的 JPEG")},
    {"Unsupported color conversion request", QT_TRANSLATE_NOOP("ovanta", "不支持所需的颜色转换")},
    {"Maximum supported image dimension is {} pixels",
     QT_TRANSLATE_NOOP("ovanta", "每边最多支持 %1 像素")},
    // The case number helps nobody but libjpeg's authors.
    {"Insufficient memory (case {})", QT_TRANSLATE_NOOP("ovanta", "内存不足")},
    // libpng and zlib inside it
    {"{}: CRC error", QT_TRANSLATE_NOOP("ovanta", "%1 数据块校验错误")},
    {"{}: incorrect header check", QT_TRANSLATE_NOOP("ovanta", "%1 数据块中的压缩数据已损坏")},
    {"{}: invalid distance too far back",
     QT_TRANSLATE_NOOP("ovanta", "%1 数据块中的压缩数据已损坏")},
    {"{}: invalid block type", QT_TRANSLATE_NOOP("ovanta", "%1 数据块中的压缩数据已损坏")},
    {"{}: invalid stored block lengths",
     QT_TRANSLATE_NOOP("ovanta", "%1 数据块中的压缩数据已损坏")},
    {"Not enough image data", QT_TRANSLATE_NOOP("ovanta", "图像数据不足")},
    {"Not enough compressed data", QT_TRANSLATE_NOOP("ovanta", "压缩数据不足")},
    {"Truncated compressed data in IDAT", QT_TRANSLATE_NOOP("ovanta", "IDAT 中的压缩数据不完整")},
    {"Invalid IHDR data", QT_TRANSLATE_NOOP("ovanta", "IHDR 数据无效")},
    {"Missing IHDR before IDAT", QT_TRANSLATE_NOOP("ovanta", "IDAT 之前缺少 IHDR")},
    {"bad adaptive filter value", QT_TRANSLATE_NOOP("ovanta", "自适应滤波值错误")},
    {"Read Error", QT_TRANSLATE_NOOP("ovanta", "读取出错")},
    // Ovanta's own decoders and writer
    {"unexpected end of file", QT_TRANSLATE_NOOP("ovanta", "文件提前结束")},
    {"the JPEG header is incomplete", QT_TRANSLATE_NOOP("ovanta", "JPEG 文件头不完整")},
    {"the PNG header is incomplete", QT_TRANSLATE_NOOP("ovanta", "PNG 文件头不完整")},
    {"the JPEG header declares no image size",
     QT_TRANSLATE_NOOP("ovanta", "JPEG 文件头没有给出图像尺寸")},
    {"the PNG header declares no image size",
     QT_TRANSLATE_NOOP("ovanta", "PNG 文件头没有给出图像尺寸")},
    {"unsupported PNG pixel layout", QT_TRANSLATE_NOOP("ovanta", "不支持的 PNG 像素格式")},
    {"a JPEG cannot be {} pixels (each side must be 1 to 65,500)",
     QT_TRANSLATE_NOOP("ovanta", "JPEG 不能是 %1 像素（每边须为 1 到 65,500）")},
    {"the colour profile is too long ({} bytes; a JPEG holds at most {})",
     QT_TRANSLATE_NOOP("ovanta", "色彩配置文件过长：%1 字节，JPEG 最多容纳 %2 字节")},
    {"the XMP packet is too long ({} bytes; a JPEG holds at most {})",
     QT_TRANSLATE_NOOP("ovanta", "XMP 数据包过长：%1 字节，JPEG 最多容纳 %2 字节")},
    {"the extended XMP packet is too long ({} bytes; a JPEG holds at most {})",
     QT_TRANSLATE_NOOP("ovanta", "扩展 XMP 数据包过长：%1 字节，JPEG 最多容纳 %2 字节")},
    {"the IPTC data is too long ({} bytes; a JPEG holds at most {})",
     QT_TRANSLATE_NOOP("ovanta", "IPTC 数据过长：%1 字节，JPEG 最多容纳 %2 字节")},
    {"{} GiB; photo files of up to {} GiB are read",
     QT_TRANSLATE_NOOP("ovanta", "%1 GiB，照片文件最大只读取 %2 GiB")},
    // What a path is instead of a photo file
    {"a folder", QT_TRANSLATE_NOOP("ovanta", "文件夹")},
    {"a named pipe", QT_TRANSLATE_NOOP("ovanta", "命名管道")},
    {"a device", QT_TRANSLATE_NOOP("ovanta", "设备")},
    {"a socket", QT_TRANSLATE_NOOP("ovanta", "套接字")},
    // FreeType and the font reader
    {"unknown file format", QT_TRANSLATE_NOOP("ovanta", "无法识别的文件格式")},
    {"broken file", QT_TRANSLATE_NOOP("ovanta", "文件已损坏")},
    {"the file cannot be read", QT_TRANSLATE_NOOP("ovanta", "文件无法读取")},
    {"the file is empty", QT_TRANSLATE_NOOP("ovanta", "文件是空的")},
    // The system
    {"Permission denied", QT_TRANSLATE_NOOP("ovanta", "没有权限")},
    {"Operation not permitted", QT_TRANSLATE_NOOP("ovanta", "不允许此操作")},
    {"No such file or directory", QT_TRANSLATE_NOOP("ovanta", "文件或文件夹不存在")},
    {"No space left on device", QT_TRANSLATE_NOOP("ovanta", "磁盘空间不足")},
    {"Disk quota exceeded", QT_TRANSLATE_NOOP("ovanta", "超出磁盘配额")},
    {"Read-only file system", QT_TRANSLATE_NOOP("ovanta", "文件系统为只读")},
    {"File name too long", QT_TRANSLATE_NOOP("ovanta", "文件名过长")},
    {"Too many levels of symbolic links", QT_TRANSLATE_NOOP("ovanta", "符号链接层数过多")},
    {"Not a directory", QT_TRANSLATE_NOOP("ovanta", "路径中有一项不是文件夹")},
    {"Is a directory", QT_TRANSLATE_NOOP("ovanta", "这是一个文件夹")},
    {"Input/output error", QT_TRANSLATE_NOOP("ovanta", "读写出错")},
    {"File exists", QT_TRANSLATE_NOOP("ovanta", "文件已存在")},
    {"Too many open files", QT_TRANSLATE_NOOP("ovanta", "打开的文件过多")},
    {"Cannot allocate memory", QT_TRANSLATE_NOOP("ovanta", "内存不足")},
    {"File too large", QT_TRANSLATE_NOOP("ovanta", "文件过大")},
    {"Resource temporarily unavailable", QT_TRANSLATE_NOOP("ovanta", "资源暂时不可用")},
    {"Device or resource busy", QT_TRANSLATE_NOOP("ovanta", "设备或资源正忙")},
    {"Invalid argument", QT_TRANSLATE_NOOP("ovanta", "参数无效")},
};

bool same_letters(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower_ascii(x) == lower_ascii(y); });
}

// Where `piece` first occurs in `text` at or after `from`, ignoring ASCII case.
std::size_t find_letters(std::string_view text, std::string_view piece, std::size_t from) {
    if (from > text.size()) return std::string_view::npos;
    const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                                   piece.begin(), piece.end(),
                                   [](char x, char y) { return lower_ascii(x) == lower_ascii(y); });
    return found == text.end() && !piece.empty() ? std::string_view::npos
                                                 : static_cast<std::size_t>(found - text.begin());
}

// The values standing at the "{}" of `pattern` in `text`, each at least one
// character long, or nullopt when the text does not have that shape.
std::optional<std::vector<std::string_view>> match(std::string_view pattern, std::string_view text) {
    constexpr std::string_view HOLE = "{}";
    std::vector<std::string_view> literals;
    for (std::size_t start = 0;;) {
        const std::size_t hole = pattern.find(HOLE, start);
        literals.push_back(pattern.substr(start, hole - start));
        if (hole == std::string_view::npos) break;
        start = hole + HOLE.size();
    }
    if (literals.size() == 1) {
        if (!same_letters(text, pattern)) return std::nullopt;
        return std::vector<std::string_view>{};
    }
    if (text.size() < literals.front().size() ||
        !same_letters(text.substr(0, literals.front().size()), literals.front()))
        return std::nullopt;
    std::vector<std::string_view> values;
    std::size_t at = literals.front().size();
    for (std::size_t i = 1; i < literals.size(); ++i) {
        const std::string_view literal = literals[i];
        std::size_t end;
        if (i + 1 == literals.size()) {
            // The last piece ends the text.
            if (text.size() < at + 1 + literal.size()) return std::nullopt;
            end = text.size() - literal.size();
            if (!same_letters(text.substr(end), literal)) return std::nullopt;
        } else {
            end = find_letters(text, literal, at + 1);
            if (end == std::string_view::npos) return std::nullopt;
        }
        values.push_back(text.substr(at, end - at));
        at = end + literal.size();
    }
    return values;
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

}  // namespace

QString detail_words(std::string_view detail) {
    for (const KnownPhrase& phrase : KNOWN_PHRASES) {
        const std::optional<std::vector<std::string_view>> values = match(phrase.library, detail);
        if (!values) continue;
        std::vector<QString> texts;
        for (const std::string_view value : *values)
            texts.push_back(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
        return fill(tr_text(phrase.words), texts);
    }
    return QString::fromUtf8(detail.data(), static_cast<qsizetype>(detail.size()));
}

QString error_words(const Error& error, const std::filesystem::path& photo) {
    const bool named = !error.file().empty() && error.file() != photo;
    const QString file = named ? path_qstring(error.file()) : QString();
    const KindWords words = words_of(error.kind());
    const std::string& detail = error.detail();

    if (error.kind() == ErrorKind::other) {
        const QString message = detail.empty() ? tr_text(words.about) : detail_words(detail);
        return named ? fill(tr_text(words.naming), {file, message}) : message;
    }
    const QString sentence = named ? fill(tr_text(words.naming), {file}) : tr_text(words.about);
    if (const Error* cause = error.cause()) {
        // The cause is about this error's file, which the sentence has dealt with.
        return fill(tr_text(FOLLOWED_BY), {sentence, error_words(*cause, error.file())});
    }
    if (detail.empty()) return sentence;
    const QString said = words.detail != nullptr
                             ? fill(tr_text(words.detail), {QString::fromStdString(detail)})
                             : detail_words(detail);
    return fill(tr_text(IN_PARENTHESES), {sentence, said});
}

QString failure_text(const std::filesystem::path& photo, const Error& error) {
    return path_qstring(photo.filename()) + QStringLiteral(": ") + error_words(error, photo);
}

}  // namespace ovanta
