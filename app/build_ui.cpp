// The window's layout: one builder per panel, each creating its controls and
// wiring them in the same place.
//
//  +- main panel, margin 18 --------------------------------------------------+
//  | Ovanta                                              heading, bold 18 pt   |
//  | 保留原图比例 · 自动读取 EXIF · 批量生成白边照片         subtitle, #555555     |
//  | +- left column, always 440 wide -+ +- preview column, 18 on the left ---+ |
//  | | [添加照片] [添加文件夹] [清空列表] | | 预览                                | |
//  | | +- file_list ----------------+ | | +- preview_label, #303030 -------+ | |
//  | | | /photos/a.jpg             ^| | | |                                | | |
//  | | | /photos/b.jpg             v| | | |  在左侧选择一张照片以查看预览    | | |
//  | | +----------------------------+ | | |                                | | |
//  | | 选择模板                        | | +--------------------------------+ | |
//  | | +- template_canvas, 130 -----+ | | palette_editor:                    | |
//  | | | [card] [card] [card] ...   | | | 色彩：[#][#000000] x5 [恢复…][预览取色] | |
//  | | +----------------------------+ | |  (the buttons on a line below when  | |
//  | |                                | |   the column is too narrow for both)| |
//  | |                                | +------------------------------------+ |
//  | | <======== scroll bar ========> |                                        |
//  | | 显示内容：[x]Logo [x]EXIF [x]颜色 |                                        |
//  | | 输出目录：[__________][选择…][打开] |                                      |
//  | | [==== progress ====] [生成边框照片] |                                      |
//  | | status line                     |                                        |
//  | +---------------------------------+                                        |
//  +---------------------------------------------------------------------------+
//
// Build order matters: the preview column comes before the left column's
// content, and the photo list before the template cards, because adding the
// chosen template's card asks for a preview, which reads the list.

#include <QCheckBox>
#include <QFocusEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <algorithm>

#include "app/event_hook.h"
#include "app/ovanta_app.h"
#include "app/palette_swatch.h"
#include "app/photo_list_box.h"
#include "app/split_row.h"
#include "app/template_card.h"
#include "framing/frame_template.h"

namespace ovanta {
namespace {

constexpr int LEFT_COLUMN_WIDTH = 440;

QHBoxLayout* row_layout(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QVBoxLayout* column_layout(QWidget* column) {
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Plain controls draw the stated colours rather than the theme's.
void set_colors(QWidget* widget, const char* background, const char* foreground = nullptr) {
    QPalette palette = widget->palette();
    if (background != nullptr) {
        palette.setColor(QPalette::Window, QColor(background));
        palette.setColor(QPalette::Base, QColor(background));
        widget->setAutoFillBackground(true);
    }
    if (foreground != nullptr) {
        palette.setColor(QPalette::WindowText, QColor(foreground));
        palette.setColor(QPalette::Text, QColor(foreground));
    }
    widget->setPalette(palette);
}

// A hex entry: eight characters ("0") of its font wide, and in any case wide
// enough to show the widest colour code whole with the style's frame and the
// entry's own margins, so that no "#" or last digit is ever cut off.
int hex_entry_width(const QLineEdit* entry) {
    const QFontMetrics metrics(entry->font());
    int widest_digit = 0;
    for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
        widest_digit = std::max(widest_digit, metrics.horizontalAdvance(digit));
    const int widest_code = metrics.horizontalAdvance(QLatin1Char('#')) + 6 * widest_digit;
    // QLineEdit keeps 2 pixels on each side of its text, one column for the
    // cursor after it, and room for the font's largest overhangs on either
    // side; it scrolls a text without that room, cutting off its start.
    const int overhangs =
        std::max(0, -metrics.minLeftBearing()) + std::max(0, -metrics.minRightBearing());
    const int text =
        std::max(8 * metrics.horizontalAdvance(QLatin1Char('0')), widest_code) + 1 + overhangs;
    const QMargins margins = entry->textMargins() + entry->contentsMargins();
    QStyleOptionFrame frame;
    frame.initFrom(entry);
    frame.lineWidth = entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, entry);
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    const QSize contents(text + 2 * 2 + margins.left() + margins.right(), metrics.height());
    return entry->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, contents, entry).width();
}

// Colour codes in the system's fixed-width font at the window's size: the
// digits line up from slot to slot, and such fonts have small overhangs, for
// which QLineEdit keeps room beside the text (with the proportional default
// font an entry that shows "#DDDDDD" whole is a third wider).
QFont code_font(const QFont& window_font) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (window_font.pointSizeF() > 0) {
        font.setPointSizeF(window_font.pointSizeF());
    } else {
        font.setPixelSize(window_font.pixelSize());
    }
    return font;
}

// The preferred width of `button` if it showed `text` instead.
int button_width_for(const QPushButton* button, const QString& text) {
    QPushButton probe(text);
    probe.setFont(button->font());
    return probe.sizeHint().width();
}

// Focus that the user gave: a click, Tab or Shift+Tab, a shortcut.
bool is_users_focus(Qt::FocusReason reason) {
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
           reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

// Between the palette's slots and its buttons when they take two lines.
constexpr int LINE_GAP = 6;

}  // namespace

void OvantaApp::_build_ui() {
    auto* main_panel = new QWidget(this);
    auto* main = column_layout(main_panel);
    main->setContentsMargins(18, 18, 18, 18);
    setCentralWidget(main_panel);

    _build_heading(main);

    auto* body = new QWidget(main_panel);
    auto* body_layout = row_layout(body);
    main->addWidget(body, 1);

    auto* left_column = new QWidget(body);
    left_column->setObjectName(QStringLiteral("left_column"));
    left_column->setFixedWidth(LEFT_COLUMN_WIDTH);  // never follows its content
    body_layout->addWidget(left_column);

    auto* preview_column = new QWidget(body);
    preview_column->setObjectName(QStringLiteral("preview_column"));
    body_layout->addWidget(preview_column, 1);
    _build_preview_column(preview_column);

    auto* left = column_layout(left_column);
    _build_photo_list(left);
    _build_template_picker(left);
    _build_options(left);
    _build_output_row(left);
    _build_footer(left);
}

void OvantaApp::_build_heading(QVBoxLayout* main) {
    auto* heading = new QLabel(QString::fromUtf8(text::HEADING));
    heading->setObjectName(QStringLiteral("heading"));
    QFont font = heading->font();
    // The Windows UI font first; elsewhere an installed CJK sans serif.
    font.setFamilies({QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Microsoft YaHei"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("PingFang SC"), QStringLiteral("Source Han Sans SC")});
    font.setPointSize(18);
    font.setBold(true);
    heading->setFont(font);
    main->addWidget(heading, 0, Qt::AlignLeft);

    auto* subtitle = new QLabel(tr_text(text::SUBTITLE));
    subtitle->setObjectName(QStringLiteral("subtitle"));
    set_colors(subtitle, nullptr, "#555555");
    main->addSpacing(3);
    main->addWidget(subtitle, 0, Qt::AlignLeft);
    main->addSpacing(14);
}

void OvantaApp::_build_preview_column(QWidget* column) {
    auto* layout = column_layout(column);
    layout->setContentsMargins(18, 0, 0, 0);

    auto* caption = new QLabel(tr_text(text::PREVIEW_CAPTION), column);
    layout->addWidget(caption, 0, Qt::AlignLeft);
    layout->addSpacing(6);

    preview_label = new QLabel(column);
    preview_label->setObjectName(QStringLiteral("preview_label"));
    preview_label->setAlignment(Qt::AlignCenter);
    preview_label->setWordWrap(true);  // long messages wrap inside the area
    set_colors(preview_label, "#303030", "#e8e8e8");
    // The image is fitted to the label, never the label to the image.
    preview_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    preview_label->setMinimumSize(1, 1);
    bind(preview_status_var, preview_label);
    on_event(preview_label, QEvent::Resize, [this](QEvent*) { _on_preview_resize(); });
    on_left_click(preview_label, [this](QEvent* event) {
        _pick_color_from_preview(static_cast<QMouseEvent*>(event)->position().toPoint());
    });
    layout->addWidget(preview_label, 1);

    // Below the preview, keeping the column's bottom edge; the 8 pixels above
    // it belong to the row so that hiding the row frees them too.
    palette_editor = new QWidget(column);
    palette_editor->setObjectName(QStringLiteral("palette_editor"));
    _build_palette_editor(palette_editor);
    layout->addWidget(palette_editor);
}

void OvantaApp::_build_palette_editor(QWidget* row) {
    // The five slots against the left edge, the two buttons against the
    // right; the buttons take a line of their own when the column is too
    // narrow for both (the smallest window), so that nothing is squeezed.
    auto* slots_group = new QWidget(row);
    slots_group->setObjectName(QStringLiteral("palette_slots"));
    auto* slot_layout = row_layout(slots_group);
    slot_layout->addWidget(new QLabel(tr_text(text::PALETTE_CAPTION), slots_group));
    for (int i = 0; i < static_cast<int>(palette_vars.size()); ++i) {
        auto* swatch = new PaletteSwatch(slots_group);
        swatch->setObjectName(QStringLiteral("swatch_%1").arg(i));
        set_swatch_background(swatch, QStringLiteral("#000000"));
        on_left_click(swatch, [this, i](QEvent*) { _select_palette_slot(i); });
        palette_swatch_labels.push_back(swatch);
        slot_layout->addSpacing(i == 0 ? 8 : 5);
        slot_layout->addWidget(swatch);
        slot_layout->addSpacing(3);

        auto* entry = new QLineEdit(slots_group);
        entry->setObjectName(QStringLiteral("palette_entry_%1").arg(i));
        entry->setAcceptDrops(false);
        entry->setFont(code_font(entry->font()));
        entry->setFixedWidth(hex_entry_width(entry));
        bind(palette_vars[i], entry);
        // Only the user's own focusing selects a slot: a click into the entry
        // or Tab. Focus that arrives by itself (the window becoming active,
        // the program moving it) leaves the selection alone.
        on_event(entry, QEvent::FocusIn, [this, i](QEvent* event) {
            if (is_users_focus(static_cast<QFocusEvent*>(event)->reason())) _select_palette_slot(i);
        });
        on_event(entry, QEvent::FocusOut, [this, i](QEvent*) { _apply_palette_entry(i); });
        connect(entry, &QLineEdit::returnPressed, this, [this, i] { _apply_palette_entry(i); });
        slot_layout->addWidget(entry);
    }

    auto* buttons_group = new QWidget(row);
    buttons_group->setObjectName(QStringLiteral("palette_buttons"));
    auto* buttons = row_layout(buttons_group);
    auto* restore = new QPushButton(tr_text(text::RESTORE_PALETTE), buttons_group);
    connect(restore, &QPushButton::clicked, this, &OvantaApp::restore_default_palette);
    buttons->addWidget(restore);
    pick_color_button = new QPushButton(tr_text(text::PICK_COLOR), buttons_group);
    // Wide enough for its other text too, so that entering pick mode does
    // not move the row.
    pick_color_button->setMinimumWidth(
        std::max(pick_color_button->sizeHint().width(),
                 button_width_for(pick_color_button, tr_text(text::CANCEL_PICK))));
    connect(pick_color_button, &QPushButton::clicked, this, &OvantaApp::toggle_color_pick);
    buttons->addWidget(pick_color_button);
    buttons->addSpacing(6);

    auto* layout = new SplitRowLayout(row, slots_group, buttons_group, LINE_GAP);
    layout->setContentsMargins(0, 8, 0, 0);
}

void OvantaApp::_build_photo_list(QVBoxLayout* left) {
    auto* buttons = new QWidget;
    auto* buttons_layout = row_layout(buttons);
    auto* add_files_button = new QPushButton(tr_text(text::ADD_FILES), buttons);
    connect(add_files_button, &QPushButton::clicked, this, &OvantaApp::add_files);
    auto* add_folder_button = new QPushButton(tr_text(text::ADD_FOLDER), buttons);
    connect(add_folder_button, &QPushButton::clicked, this, &OvantaApp::add_folder);
    auto* clear_button = new QPushButton(tr_text(text::CLEAR_FILES), buttons);
    connect(clear_button, &QPushButton::clicked, this, &OvantaApp::clear_files);
    buttons_layout->addWidget(add_files_button);
    buttons_layout->addSpacing(8);
    buttons_layout->addWidget(add_folder_button);
    buttons_layout->addSpacing(8);
    buttons_layout->addWidget(clear_button);
    buttons_layout->addStretch(1);
    left->addWidget(buttons);

    file_list = new PhotoListBox;
    file_list->setObjectName(QStringLiteral("file_list"));
    file_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    file_list->setAcceptDrops(false);
    // Programmatic selection blocks the list's signals, so this is the user's.
    connect(file_list, &QListWidget::itemSelectionChanged, this, &OvantaApp::_request_preview);
    left->addSpacing(12);
    left->addWidget(file_list, 1);
    left->addSpacing(12);
}

void OvantaApp::_build_template_picker(QVBoxLayout* left) {
    auto* panel = new QWidget;
    auto* layout = column_layout(panel);
    layout->addWidget(new QLabel(tr_text(text::CHOOSE_TEMPLATE), panel), 0, Qt::AlignLeft);
    layout->addSpacing(6);

    template_canvas = new TemplateCanvas(panel);
    template_canvas->setObjectName(QStringLiteral("template_canvas"));
    template_canvas->setFixedHeight(130);
    set_colors(template_canvas, "#f4f4f4");
    layout->addWidget(template_canvas);

    template_strip = new QWidget;
    template_strip->setObjectName(QStringLiteral("template_strip"));
    set_colors(template_strip, "#f4f4f4");
    auto* strip_layout = row_layout(template_strip);
    // The strip is as large as its cards, and grows when the ring does.
    strip_layout->setSizeConstraint(QLayout::SetFixedSize);
    template_canvas->set_content(template_strip);
    on_event(template_strip, QEvent::Resize, [this](QEvent*) { _update_template_scroll_region(); });

    auto* bar = new QScrollBar(Qt::Horizontal, panel);
    bar->setObjectName(QStringLiteral("template_scroll_bar"));
    template_canvas->link_scroll_bar(bar);
    layout->addSpacing(4);
    layout->addWidget(bar);

    left->addWidget(panel);
    left->addSpacing(12);

    for (std::string_view id : TEMPLATE_IDS) _add_template_card(std::string(id));
}

void OvantaApp::_build_options(QVBoxLayout* left) {
    auto* row = new QWidget;
    auto* layout = row_layout(row);
    layout->addWidget(new QLabel(tr_text(text::SHOW_CONTENT), row));
    auto* logo = new QCheckBox(tr_text(text::SHOW_LOGO), row);
    bind(show_logo_var, logo);
    layout->addWidget(logo);
    auto* exif = new QCheckBox(tr_text(text::SHOW_EXIF), row);
    bind(show_exif_var, exif);
    layout->addSpacing(12);
    layout->addWidget(exif);
    auto* colors = new QCheckBox(tr_text(text::SHOW_COLORS), row);
    bind(show_colors_var, colors);
    layout->addSpacing(12);
    layout->addWidget(colors);
    layout->addStretch(1);
    left->addWidget(row);
    left->addSpacing(12);
}

void OvantaApp::_build_output_row(QVBoxLayout* left) {
    auto* row = new QWidget;
    auto* layout = row_layout(row);
    layout->addWidget(new QLabel(tr_text(text::OUTPUT_FOLDER), row));
    auto* entry = new QLineEdit(row);
    entry->setObjectName(QStringLiteral("output_entry"));
    entry->setAcceptDrops(false);
    bind(output_var, entry, ShowWritten::FromStart);
    layout->addSpacing(8);
    layout->addWidget(entry, 1);
    layout->addSpacing(8);
    auto* choose = new QPushButton(tr_text(text::CHOOSE_OUTPUT), row);
    connect(choose, &QPushButton::clicked, this, &OvantaApp::choose_output);
    layout->addWidget(choose);
    auto* open = new QPushButton(tr_text(text::OPEN_OUTPUT), row);
    connect(open, &QPushButton::clicked, this, &OvantaApp::open_output_folder);
    layout->addSpacing(8);
    layout->addWidget(open);
    left->addWidget(row);
}

void OvantaApp::_build_footer(QVBoxLayout* left) {
    auto* footer = new QWidget;
    auto* layout = row_layout(footer);
    progress = new QProgressBar(footer);
    progress->setTextVisible(false);
    progress->setRange(0, 1);
    progress->setValue(0);
    layout->addWidget(progress, 1);
    layout->addSpacing(12);
    generate_button = new QPushButton(tr_text(text::GENERATE), footer);
    connect(generate_button, &QPushButton::clicked, this, &OvantaApp::generate);
    layout->addWidget(generate_button);
    left->addSpacing(14);
    left->addWidget(footer);

    auto* status = new QLabel;
    status->setObjectName(QStringLiteral("status_line"));
    // A long message takes a second line rather than running past the
    // column's edge; its text stays against the left edge.
    status->setWordWrap(true);
    status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bind(status_var, status);
    left->addSpacing(9);
    left->addWidget(status);
}

}  // namespace ovanta
