#include "app/texts.h"

#include <algorithm>

namespace ovanta {
namespace {

// The summary box stays readable however many photos failed; the status line
// gives the full count.
constexpr std::size_t MAX_LISTED_FAILURES = 8;

std::string number(int n) { return std::to_string(n); }

}  // namespace

std::string added_status(int count) { return "已添加 " + number(count) + " 张照片。"; }

QString open_folder_failed(const QString& error) {
    return QStringLiteral("无法打开输出目录：\n") + error;
}

std::string progress_status(int current, int total) {
    return "正在处理 " + number(current) + "/" + number(total) + "…";
}

std::string done_status(int success, int failures) {
    return "完成：成功 " + number(success) + " 张，失败 " + number(failures) + " 张。";
}

QString failures_box_text(const std::vector<std::string>& failed) {
    QString text = QStringLiteral("以下文件未能处理：\n");
    const std::size_t listed = std::min(failed.size(), MAX_LISTED_FAILURES);
    for (std::size_t i = 0; i < listed; ++i) {
        if (i > 0) text += QLatin1Char('\n');
        text += QString::fromStdString(failed[i]);
    }
    return text;
}

QString success_box_text(int success, const std::string& folder) {
    return QStringLiteral("已生成 %1 张照片。\n输出目录：\n%2")
        .arg(success)
        .arg(QString::fromStdString(folder));
}

std::string preview_failed(const std::string& error) { return "无法生成预览：" + error; }

QString restore_failed(const std::string& error) {
    return QStringLiteral("无法恢复默认色彩采样：\n") + QString::fromStdString(error);
}

std::string picked_status(const std::string& color_code) { return "已从预览取色：" + color_code; }

std::string pick_failed(const std::string& error) { return "无法取色：" + error; }

}  // namespace ovanta
