#ifndef OVANTA_APP_TEXTS_H_
#define OVANTA_APP_TEXTS_H_

#include <QCoreApplication>
#include <QString>
#include <string>
#include <vector>

#include "framing/photo_list.h"

namespace ovanta {

// Every word the window shows, in one place (the words for failures are in
// app/error_words.h). The Simplified Chinese texts are the source texts of
// Qt's translation system (context TEXT_CONTEXT): shown as they stand unless a
// translation is installed (app/ui_language.h), and collected from here by
// lupdate into app/translations/. Literals are UTF-8.

inline const QString APP_TITLE = QStringLiteral("Ovanta");

// The one translation context of the window's texts.
inline constexpr char TEXT_CONTEXT[] = "ovanta";

// `source` (one of text:: below) in the language installed now. Window thread.
QString tr_text(const char* source);
// The same as UTF-8, for the observable texts.
std::string tr_utf8(const char* source);

namespace text {

// Heading and columns. The heading is the program's name in every language.
inline constexpr char HEADING[] = "Ovanta";
inline constexpr const char* SUBTITLE =
    QT_TRANSLATE_NOOP("ovanta", "保留原图比例 · 自动读取 EXIF · 批量生成白边照片");
inline constexpr const char* PREVIEW_CAPTION = QT_TRANSLATE_NOOP("ovanta", "预览");
inline constexpr const char* PALETTE_CAPTION = QT_TRANSLATE_NOOP("ovanta", "色彩：");
inline constexpr const char* PICK_COLOR = QT_TRANSLATE_NOOP("ovanta", "预览取色");
inline constexpr const char* RESTORE_PALETTE = QT_TRANSLATE_NOOP("ovanta", "恢复默认色彩采样");
inline constexpr const char* ADD_FILES = QT_TRANSLATE_NOOP("ovanta", "添加照片");
inline constexpr const char* ADD_FOLDER = QT_TRANSLATE_NOOP("ovanta", "添加文件夹");
inline constexpr const char* CLEAR_FILES = QT_TRANSLATE_NOOP("ovanta", "清空列表");
inline constexpr const char* CHOOSE_TEMPLATE = QT_TRANSLATE_NOOP("ovanta", "选择模板");
inline constexpr const char* SHOW_CONTENT = QT_TRANSLATE_NOOP("ovanta", "显示内容：");
inline constexpr const char* SHOW_LOGO = QT_TRANSLATE_NOOP("ovanta", "显示 Logo");
inline constexpr const char* SHOW_EXIF = QT_TRANSLATE_NOOP("ovanta", "显示 EXIF 信息");
inline constexpr const char* SHOW_COLORS = QT_TRANSLATE_NOOP("ovanta", "颜色采样");
inline constexpr const char* OUTPUT_FOLDER = QT_TRANSLATE_NOOP("ovanta", "输出目录：");
inline constexpr const char* CHOOSE_OUTPUT = QT_TRANSLATE_NOOP("ovanta", "选择…");
inline constexpr const char* OPEN_OUTPUT = QT_TRANSLATE_NOOP("ovanta", "打开文件夹");
inline constexpr const char* GENERATE = QT_TRANSLATE_NOOP("ovanta", "生成边框照片");

// Initial texts of the status line and the preview area.
inline constexpr const char* STATUS_START =
    QT_TRANSLATE_NOOP("ovanta", "添加照片或选择照片文件夹后即可生成。");
inline constexpr const char* PREVIEW_EMPTY =
    QT_TRANSLATE_NOOP("ovanta", "在左侧选择一张照片以查看预览");

// Photo list and output folder.
inline constexpr const char* CHOOSE_PHOTOS_TITLE = QT_TRANSLATE_NOOP("ovanta", "选择照片");
inline constexpr const char* IMAGE_FILTER_NAME = QT_TRANSLATE_NOOP("ovanta", "图片");
// Every extension of the one photo-list rule (framing/photo_list.h).
inline const QString IMAGE_FILTER_PATTERNS = QString::fromStdString(photo_file_patterns());
inline constexpr const char* ALL_FILTER_NAME = QT_TRANSLATE_NOOP("ovanta", "所有文件");
inline const QString ALL_FILTER_PATTERNS = QStringLiteral("*.*");
inline constexpr const char* CHOOSE_PHOTO_FOLDER_TITLE =
    QT_TRANSLATE_NOOP("ovanta", "选择照片文件夹");
inline constexpr const char* CHOOSE_OUTPUT_TITLE = QT_TRANSLATE_NOOP("ovanta", "选择输出目录");
inline constexpr const char* LIST_CLEARED = QT_TRANSLATE_NOOP("ovanta", "列表已清空。");
inline constexpr const char* OUTPUT_NOT_CHOSEN = QT_TRANSLATE_NOOP("ovanta", "请先选择输出目录。");
inline constexpr const char* OUTPUT_MISSING =
    QT_TRANSLATE_NOOP("ovanta", "输出目录尚不存在，请先生成照片。");
// Why the file browser did not open, when the system gives no reason.
inline constexpr const char* NO_FOLDER_OPENER =
    QT_TRANSLATE_NOOP("ovanta", "系统中没有可以打开文件夹的程序。");

// Generation.
inline constexpr const char* NO_PHOTOS =
    QT_TRANSLATE_NOOP("ovanta", "请先添加至少一张 JPG 或 PNG 照片。");
inline constexpr const char* NO_OUTPUT = QT_TRANSLATE_NOOP("ovanta", "请选择输出目录。");

// Preview, palette editor and colour picking.
inline constexpr const char* PREVIEW_RENDERING = QT_TRANSLATE_NOOP("ovanta", "正在生成预览…");
inline constexpr const char* COLOR_FORMAT_KEPT =
    QT_TRANSLATE_NOOP("ovanta", "颜色格式应为 #RRGGBB，已保留原颜色。");
inline constexpr const char* SELECT_PHOTO_FIRST =
    QT_TRANSLATE_NOOP("ovanta", "请先在列表中选择一张照片。");
inline constexpr const char* PALETTE_RESTORED =
    QT_TRANSLATE_NOOP("ovanta", "已根据当前预览照片恢复默认色彩采样。");
inline constexpr const char* CANCEL_PICK = QT_TRANSLATE_NOOP("ovanta", "取消取色");
inline constexpr const char* PICK_CANCELLED = QT_TRANSLATE_NOOP("ovanta", "已取消预览取色。");
inline constexpr const char* PICK_NEEDS_PREVIEW =
    QT_TRANSLATE_NOOP("ovanta", "请先选择照片并等待预览完成。");
inline constexpr const char* PICK_NEEDS_SLOT =
    QT_TRANSLATE_NOOP("ovanta", "请先点击一个色块或 HEX 输入框，选择要替换的颜色。");
inline constexpr const char* PICK_ACTIVE =
    QT_TRANSLATE_NOOP("ovanta", "取色中：请点击预览中的照片区域，Esc 可取消。");
inline constexpr const char* PICK_OUTSIDE_PHOTO =
    QT_TRANSLATE_NOOP("ovanta", "请点击预览中的照片区域，不可从边框或文字取色。");

}  // namespace text

// The texts with values in them, translated like those above. Each returns
// the finished text for the language installed now.

// "已添加 {count} 张照片。": the list's whole count, not the number just added.
std::string added_status(int count);
// "无法打开输出目录：\n{error}".
QString open_folder_failed(const QString& error);
// "正在处理 {current}/{total}…".
std::string progress_status(int current, int total);
// "完成：成功 {success} 张，失败 {failures} 张。".
std::string done_status(int success, int failures);
// "以下文件未能处理：\n" and the first 8 failure texts, one a line; later ones
// are left out without mention.
QString failures_box_text(const std::vector<QString>& failed);
// "已生成 {success} 张照片。\n输出目录：\n{folder}".
QString success_box_text(int success, const std::string& folder);

// "无法生成预览：{error}".
std::string preview_failed(const QString& error);
// "无法恢复默认色彩采样：\n{error}".
QString restore_failed(const QString& error);
// "已从预览取色：#RRGGBB".
std::string picked_status(const std::string& color_code);
// "无法取色：{error}".
std::string pick_failed(const QString& error);

}  // namespace ovanta

#endif  // OVANTA_APP_TEXTS_H_
