#ifndef OVANTA_APP_TEXTS_H_
#define OVANTA_APP_TEXTS_H_

#include <string>
#include <vector>

#include <QString>

namespace ovanta {

// Every word the window shows, in one place: the window speaks Simplified
// Chinese. Literals are UTF-8 source text.

inline const QString APP_TITLE = QStringLiteral("Ovanta");

namespace text {

// Heading and columns.
inline const QString HEADING = QStringLiteral("Ovanta");
inline const QString SUBTITLE = QStringLiteral("保留原图比例 · 自动读取 EXIF · 批量生成白边照片");
inline const QString PREVIEW_CAPTION = QStringLiteral("预览");
inline const QString PALETTE_CAPTION = QStringLiteral("色彩：");
inline const QString PICK_COLOR = QStringLiteral("预览取色");
inline const QString RESTORE_PALETTE = QStringLiteral("恢复默认色彩采样");
inline const QString ADD_FILES = QStringLiteral("添加照片");
inline const QString ADD_FOLDER = QStringLiteral("添加文件夹");
inline const QString CLEAR_FILES = QStringLiteral("清空列表");
inline const QString CHOOSE_TEMPLATE = QStringLiteral("选择模板");
inline const QString SHOW_CONTENT = QStringLiteral("显示内容：");
inline const QString SHOW_LOGO = QStringLiteral("显示 Logo");
inline const QString SHOW_EXIF = QStringLiteral("显示 EXIF 信息");
inline const QString SHOW_COLORS = QStringLiteral("颜色采样");
inline const QString OUTPUT_FOLDER = QStringLiteral("输出目录：");
inline const QString CHOOSE_OUTPUT = QStringLiteral("选择…");
inline const QString OPEN_OUTPUT = QStringLiteral("打开文件夹");
inline const QString GENERATE = QStringLiteral("生成边框照片");

// Initial texts of the status line and the preview area.
inline const std::string STATUS_START = "添加照片或选择照片文件夹后即可生成。";
inline const std::string PREVIEW_EMPTY = "在左侧选择一张照片以查看预览";

// Photo list and output folder.
inline const QString CHOOSE_PHOTOS_TITLE = QStringLiteral("选择照片");
inline const QString IMAGE_FILTER_NAME = QStringLiteral("图片");
inline const QString IMAGE_FILTER_PATTERNS = QStringLiteral("*.jpg *.jpeg *.png");
inline const QString ALL_FILTER_NAME = QStringLiteral("所有文件");
inline const QString ALL_FILTER_PATTERNS = QStringLiteral("*.*");
inline const QString CHOOSE_PHOTO_FOLDER_TITLE = QStringLiteral("选择照片文件夹");
inline const QString CHOOSE_OUTPUT_TITLE = QStringLiteral("选择输出目录");
inline const std::string LIST_CLEARED = "列表已清空。";
inline const QString OUTPUT_NOT_CHOSEN = QStringLiteral("请先选择输出目录。");
inline const QString OUTPUT_MISSING = QStringLiteral("输出目录尚不存在，请先生成照片。");

// Generation.
inline const QString NO_PHOTOS = QStringLiteral("请先添加至少一张 JPG 或 PNG 照片。");
inline const QString NO_OUTPUT = QStringLiteral("请选择输出目录。");

// Preview, palette editor and colour picking.
inline const std::string PREVIEW_RENDERING = "正在生成预览…";
inline const std::string COLOR_FORMAT_KEPT = "颜色格式应为 #RRGGBB，已保留原颜色。";
inline const QString SELECT_PHOTO_FIRST = QStringLiteral("请先在列表中选择一张照片。");
inline const std::string PALETTE_RESTORED = "已根据当前预览照片恢复默认色彩采样。";
inline const QString CANCEL_PICK = QStringLiteral("取消取色");
inline const std::string PICK_CANCELLED = "已取消预览取色。";
inline const std::string PICK_NEEDS_PREVIEW = "请先选择照片并等待预览完成。";
inline const std::string PICK_NEEDS_SLOT = "请先点击一个色块或 HEX 输入框，选择要替换的颜色。";
inline const std::string PICK_ACTIVE = "取色中：请点击预览中的照片区域，Esc 可取消。";
inline const std::string PICK_OUTSIDE_PHOTO = "请点击预览中的照片区域，不可从边框或文字取色。";

}  // namespace text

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
QString failures_box_text(const std::vector<std::string>& failed);
// "已生成 {success} 张照片。\n输出目录：\n{folder}".
QString success_box_text(int success, const std::string& folder);

// "无法生成预览：{error}".
std::string preview_failed(const std::string& error);
// "无法恢复默认色彩采样：\n{error}".
QString restore_failed(const std::string& error);
// "已从预览取色：#RRGGBB".
std::string picked_status(const std::string& color_code);
// "无法取色：{error}"; the error names the photo.
std::string pick_failed(const std::string& error);

}  // namespace ovanta

#endif  // OVANTA_APP_TEXTS_H_
