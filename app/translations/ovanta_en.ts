<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ovanta</name>
    <message numerus="yes">
        <source>已添加 %n 张照片。</source>
        <translation>
            <numerusform>%n photo in the list.</numerusform>
            <numerusform>%n photos in the list.</numerusform>
        </translation>
    </message>
    <message>
        <source>无法打开输出目录：
%1</source>
        <translation>Cannot open the output folder:
%1</translation>
    </message>
    <message>
        <source>正在处理 %1/%2…</source>
        <translation>Framing %1/%2…</translation>
    </message>
    <message>
        <source>完成：成功 %1 张，失败 %2 张。</source>
        <translation>Done: %1 framed, %2 failed.</translation>
    </message>
    <message>
        <source>以下文件未能处理：</source>
        <translation>These files could not be framed:</translation>
    </message>
    <message numerus="yes">
        <source>已生成 %n 张照片。
输出目录：
%1</source>
        <translation>
            <numerusform>%n framed photo written.
Output folder:
%1</numerusform>
            <numerusform>%n framed photos written.
Output folder:
%1</numerusform>
        </translation>
    </message>
    <message>
        <source>无法生成预览：%1</source>
        <translation>No preview: %1</translation>
    </message>
    <message>
        <source>无法恢复默认色彩采样：
%1</source>
        <translation>Cannot restore the automatic colours:
%1</translation>
    </message>
    <message>
        <source>已从预览取色：%1</source>
        <translation>Colour picked from the preview: %1</translation>
    </message>
    <message>
        <source>无法取色：%1</source>
        <translation>Cannot pick the colour: %1</translation>
    </message>
    <message>
        <source>保留原图比例 · 自动读取 EXIF · 批量生成白边照片</source>
        <translation>Photos keep their proportions · EXIF read automatically · framed in batches</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>色彩：</source>
        <translation>Colours:</translation>
    </message>
    <message>
        <source>预览取色</source>
        <translation>Pick from preview</translation>
    </message>
    <message>
        <source>恢复默认色彩采样</source>
        <translation>Restore automatic colours</translation>
    </message>
    <message>
        <source>添加照片</source>
        <translation>Add photos</translation>
    </message>
    <message>
        <source>添加文件夹</source>
        <translation>Add folder</translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>选择模板</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>显示内容：</source>
        <translation>Show: </translation>
    </message>
    <message>
        <source>显示 Logo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>显示 EXIF 信息</source>
        <translation>EXIF data</translation>
    </message>
    <message>
        <source>颜色采样</source>
        <translation>Colour swatches</translation>
    </message>
    <message>
        <source>输出目录：</source>
        <translation>Output folder:</translation>
    </message>
    <message>
        <source>选择…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>生成边框照片</source>
        <translation>Frame photos</translation>
    </message>
    <message>
        <source>添加照片或选择照片文件夹后即可生成。</source>
        <translation>Add photos or a photo folder, then frame them.</translation>
    </message>
    <message>
        <source>在左侧选择一张照片以查看预览</source>
        <translation>Select a photo on the left to see its preview</translation>
    </message>
    <message>
        <source>选择照片</source>
        <translation>Choose photos</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>所有文件</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>选择照片文件夹</source>
        <translation>Choose a photo folder</translation>
    </message>
    <message>
        <source>选择输出目录</source>
        <translation>Choose the output folder</translation>
    </message>
    <message>
        <source>列表已清空。</source>
        <translation>List cleared.</translation>
    </message>
    <message>
        <source>请先选择输出目录。</source>
        <translation>Choose an output folder first.</translation>
    </message>
    <message>
        <source>输出目录尚不存在，请先生成照片。</source>
        <translation>The output folder does not exist yet; frame some photos first.</translation>
    </message>
    <message>
        <source>系统中没有可以打开文件夹的程序。</source>
        <translation>This system has no program that opens folders.</translation>
    </message>
    <message>
        <source>请先添加至少一张 JPG 或 PNG 照片。</source>
        <translation>Add at least one JPG or PNG photo first.</translation>
    </message>
    <message>
        <source>请选择输出目录。</source>
        <translation>Choose an output folder.</translation>
    </message>
    <message>
        <source>正在生成预览…</source>
        <translation>Rendering the preview…</translation>
    </message>
    <message>
        <source>颜色格式应为 #RRGGBB，已保留原颜色。</source>
        <translation>Colours are written #RRGGBB; the colour was kept.</translation>
    </message>
    <message>
        <source>请先在列表中选择一张照片。</source>
        <translation>Select a photo in the list first.</translation>
    </message>
    <message>
        <source>已根据当前预览照片恢复默认色彩采样。</source>
        <translation>The previewed photo&apos;s automatic colours are back.</translation>
    </message>
    <message>
        <source>取消取色</source>
        <translation>Cancel picking</translation>
    </message>
    <message>
        <source>已取消预览取色。</source>
        <translation>Colour picking cancelled.</translation>
    </message>
    <message>
        <source>请先选择照片并等待预览完成。</source>
        <translation>Select a photo and wait for its preview first.</translation>
    </message>
    <message>
        <source>请先点击一个色块或 HEX 输入框，选择要替换的颜色。</source>
        <translation>Click a swatch or a hex entry first, to choose the colour to replace.</translation>
    </message>
    <message>
        <source>取色中：请点击预览中的照片区域，Esc 可取消。</source>
        <translation>Picking: click the photo in the preview (Esc cancels).</translation>
    </message>
    <message>
        <source>请点击预览中的照片区域，不可从边框或文字取色。</source>
        <translation>Click the photo itself: colours cannot be picked from the frame or its texts.</translation>
    </message>
</context>
</TS>
