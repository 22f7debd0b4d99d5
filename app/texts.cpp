#include "app/texts.h"

#include <algorithm>

namespace ovanta {
namespace {

// The summary box stays readable however many photos failed; the status line
// gives the full count.
constexpr std::size_t MAX_LISTED_FAILURES = 8;

// lupdate reads the context of the calls below from the literal "ovanta",
// which must stay equal to TEXT_CONTEXT.
static_assert(std::char_traits<char>::compare(TEXT_CONTEXT, "ovanta", 7) == 0);

QString number(int n) {
    return QString::number(n);
}

}  // namespace

QString tr_text(const char* source) {
    return QCoreApplication::translate(TEXT_CONTEXT, source);
}

std::string tr_utf8(const char* source) {
    return tr_text(source).toStdString();
}

std::string added_status(int count) {
    return QCoreApplication::translate("ovanta", "已添加 %n 张照片。", nullptr, count)
        .toStdString();
}

QString open_folder_failed(const QString& error) {
    return QCoreApplication::translate("ovanta", "无法打开输出目录：\n%1").arg(error);
}

std::string progress_status(int current, int total) {
    return QCoreApplication::translate("ovanta", "正在处理 %1/%2…")
        .arg(number(current), number(total))
        .toStdString();
}

std::string done_status(int success, int failures) {
    return QCoreApplication::translate("ovanta", "完成：成功 %1 张，失败 %2 张。")
        .arg(number(success), number(failures))
        .toStdString();
}

QString failures_box_text(const std::vector<QString>& failed) {
    QString text = QCoreApplication::translate("ovanta", "以下文件未能处理：") + QLatin1Char('\n');
    const std::size_t listed = std::min(failed.size(), MAX_LISTED_FAILURES);
    for (std::size_t i = 0; i < listed; ++i) {
        if (i > 0) text += QLatin1Char('\n');
        text += failed[i];
    }
    return text;
}

QString success_box_text(int success, const std::string& folder) {
    // %n is filled by the translation step, so the folder is the only %1 left.
    return QCoreApplication::translate("ovanta", "已生成 %n 张照片。\n输出目录：\n%1", nullptr,
                                       success)
        .arg(QString::fromStdString(folder));
}

std::string preview_failed(const QString& error) {
    return QCoreApplication::translate("ovanta", "无法生成预览：%1").arg(error).toStdString();
}

QString restore_failed(const QString& error) {
    return QCoreApplication::translate("ovanta", "无法恢复默认色彩采样：\n%1").arg(error);
}

std::string picked_status(const std::string& color_code) {
    return QCoreApplication::translate("ovanta", "已从预览取色：%1")
        .arg(QString::fromStdString(color_code))
        .toStdString();
}

std::string pick_failed(const QString& error) {
    return QCoreApplication::translate("ovanta", "无法取色：%1").arg(error).toStdString();
}

}  // namespace ovanta
