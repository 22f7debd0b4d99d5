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
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>出现意外错误</source>
        <translation>something unexpected went wrong</translation>
    </message>
    <message>
        <source>找不到该文件</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <source>找不到 %1</source>
        <translation>%1 does not exist</translation>
    </message>
    <message>
        <source>不是照片文件</source>
        <translation>not a photo file</translation>
    </message>
    <message>
        <source>%1 不是照片文件</source>
        <translation>%1 is not a photo file</translation>
    </message>
    <message>
        <source>无法读取该文件</source>
        <translation>cannot read the file</translation>
    </message>
    <message>
        <source>无法读取 %1</source>
        <translation>cannot read %1</translation>
    </message>
    <message>
        <source>文件是空的</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>%1 是空文件</source>
        <translation>%1 is empty</translation>
    </message>
    <message>
        <source>不是 JPEG、PNG、HEIC、AVIF、WebP 或 TIFF 图片</source>
        <translation>not a JPEG, PNG, HEIC, AVIF, WebP or TIFF image</translation>
    </message>
    <message>
        <source>%1 不是 JPEG、PNG、HEIC、AVIF、WebP 或 TIFF 图片</source>
        <translation>%1 is not a JPEG, PNG, HEIC, AVIF, WebP or TIFF image</translation>
    </message>
    <message>
        <source>文件太大，不可能是照片</source>
        <translation>the file is far larger than any photo</translation>
    </message>
    <message>
        <source>%1 太大，不可能是照片</source>
        <translation>%1 is far larger than any photo</translation>
    </message>
    <message>
        <source>图片超过支持的 2.5 亿像素</source>
        <translation>the image is larger than the supported 250 megapixels</translation>
    </message>
    <message>
        <source>%1 超过支持的 2.5 亿像素</source>
        <translation>%1 is larger than the supported 250 megapixels</translation>
    </message>
    <message>
        <source>文件不完整</source>
        <translation>the file is truncated</translation>
    </message>
    <message>
        <source>%1 不完整</source>
        <translation>%1 is truncated</translation>
    </message>
    <message>
        <source>文件已损坏</source>
        <translation>the file is damaged</translation>
    </message>
    <message>
        <source>%1 已损坏</source>
        <translation>%1 is damaged</translation>
    </message>
    <message>
        <source>不支持这种图片格式</source>
        <translation>a kind of image file that is not supported</translation>
    </message>
    <message>
        <source>%1 是不支持的图片格式</source>
        <translation>%1 is a kind of image file that is not supported</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>内存不足，无法处理 %1</source>
        <translation>not enough memory for %1</translation>
    </message>
    <message>
        <source>无法读取该文件夹</source>
        <translation>cannot list the folder</translation>
    </message>
    <message>
        <source>无法读取文件夹 %1</source>
        <translation>cannot list the folder %1</translation>
    </message>
    <message>
        <source>无法创建输出目录</source>
        <translation>cannot create the output folder</translation>
    </message>
    <message>
        <source>无法创建输出目录 %1</source>
        <translation>cannot create the output folder %1</translation>
    </message>
    <message>
        <source>无法检查输出文件名</source>
        <translation>cannot examine the output name</translation>
    </message>
    <message>
        <source>无法检查输出文件名 %1</source>
        <translation>cannot examine the output name %1</translation>
    </message>
    <message>
        <source>无法写入文件</source>
        <translation>cannot write the file</translation>
    </message>
    <message>
        <source>无法写入 %1</source>
        <translation>cannot write %1</translation>
    </message>
    <message>
        <source>同名文件已存在，未覆盖</source>
        <translation>a file of that name already exists and is left as it is</translation>
    </message>
    <message>
        <source>无法写入 %1：同名文件已存在，未覆盖</source>
        <translation>cannot write %1: a file of that name already exists and is left as it is</translation>
    </message>
    <message>
        <source>没有可用的输出文件名</source>
        <translation>no free output name</translation>
    </message>
    <message>
        <source>没有与 %1 同类的可用输出文件名</source>
        <translation>no free output name like %1</translation>
    </message>
    <message>
        <source>编号直到 %1 都已被占用</source>
        <translation>every number up to %1 is taken</translation>
    </message>
    <message>
        <source>EXIF 数据过长</source>
        <translation>the EXIF data is too long</translation>
    </message>
    <message>
        <source>无法写入 %1：EXIF 数据过长</source>
        <translation>cannot write %1: the EXIF data is too long</translation>
    </message>
    <message>
        <source>%1 字节，一个 JPEG 数据段最多容纳 65,533 字节</source>
        <translation>%1 bytes; one JPEG segment holds at most 65,533</translation>
    </message>
    <message>
        <source>无法载入字体</source>
        <translation>cannot load the font</translation>
    </message>
    <message>
        <source>无法载入字体 %1</source>
        <translation>cannot load the font %1</translation>
    </message>
    <message>
        <source>无法使用品牌 Logo</source>
        <translation>cannot use the brand logo</translation>
    </message>
    <message>
        <source>无法使用品牌 Logo %1</source>
        <translation>cannot use the brand logo %1</translation>
    </message>
    <message>
        <source>运行被中断，未写入</source>
        <translation>not written: the run was interrupted</translation>
    </message>
    <message>
        <source>%1 未写入：运行被中断</source>
        <translation>%1 was not written: the run was interrupted</translation>
    </message>
    <message>
        <source>JPEG 数据提前结束</source>
        <translation>Premature end of JPEG file</translation>
    </message>
    <message>
        <source>文件提前结束</source>
        <translation>unexpected end of file</translation>
    </message>
    <message>
        <source>不是 JPEG 文件（开头为 %1 %2）</source>
        <translation>Not a JPEG file: starts with %1 %2</translation>
    </message>
    <message>
        <source>JPEG 数据损坏：霍夫曼编码错误</source>
        <translation>Corrupt JPEG data: bad Huffman code</translation>
    </message>
    <message>
        <source>JPEG 数据损坏：算术编码错误</source>
        <translation>Corrupt JPEG data: bad arithmetic code</translation>
    </message>
    <message>
        <source>JPEG 数据损坏：数据段提前结束</source>
        <translation>Corrupt JPEG data: premature end of data segment</translation>
    </message>
    <message>
        <source>JPEG 数据损坏：标记 %2 前有 %1 个多余字节</source>
        <translation>Corrupt JPEG data: %1 extraneous bytes before marker %2</translation>
    </message>
    <message>
        <source>JPEG 数据损坏：在应为 RST%2 处遇到标记 %1</source>
        <translation>Corrupt JPEG data: found marker %1 instead of RST%2</translation>
    </message>
    <message>
        <source>标记长度错误</source>
        <translation>Bogus marker length</translation>
    </message>
    <message>
        <source>霍夫曼表定义错误</source>
        <translation>Bogus Huffman table definition</translation>
    </message>
    <message>
        <source>霍夫曼表 %1 未定义</source>
        <translation>Huffman table %1 was not defined</translation>
    </message>
    <message>
        <source>量化表 %1 未定义</source>
        <translation>Quantization table %1 was not defined</translation>
    </message>
    <message>
        <source>JPEG 文件结构错误：有两个 SOI 标记</source>
        <translation>Invalid JPEG file structure: two SOI markers</translation>
    </message>
    <message>
        <source>JPEG 文件结构错误：有两个 SOF 标记</source>
        <translation>Invalid JPEG file structure: two SOF markers</translation>
    </message>
    <message>
        <source>JPEG 文件结构错误：缺少 SOS 标记</source>
        <translation>Invalid JPEG file structure: missing SOS marker</translation>
    </message>
    <message>
        <source>JPEG 文件结构错误：SOS 标记在 SOF 之前</source>
        <translation>Invalid JPEG file structure: SOS before SOF</translation>
    </message>
    <message>
        <source>JPEG 数据中没有图像</source>
        <translation>JPEG datastream contains no image</translation>
    </message>
    <message>
        <source>不支持的标记类型 %1</source>
        <translation>Unsupported marker type %1</translation>
    </message>
    <message>
        <source>不支持 %1 位精度的 JPEG 数据</source>
        <translation>Unsupported JPEG data precision %1</translation>
    </message>
    <message>
        <source>不支持的 JPEG 编码方式（SOF 类型 %1）</source>
        <translation>Unsupported JPEG process: SOF type %1</translation>
    </message>
    <message>
        <source>不支持算术编码的 JPEG</source>
        <translation>Sorry, arithmetic coding is not implemented</translation>
    </message>
    <message>
        <source>不支持所需的颜色转换</source>
        <translation>Unsupported color conversion request</translation>
    </message>
    <message>
        <source>每边最多支持 %1 像素</source>
        <translation>Maximum supported image dimension is %1 pixels</translation>
    </message>
    <message>
        <source>%1 数据块校验错误</source>
        <translation>%1: CRC error</translation>
    </message>
    <message>
        <source>%1 数据块中的压缩数据已损坏</source>
        <translation>%1: damaged compressed data</translation>
    </message>
    <message>
        <source>图像数据不足</source>
        <translation>Not enough image data</translation>
    </message>
    <message>
        <source>压缩数据不足</source>
        <translation>Not enough compressed data</translation>
    </message>
    <message>
        <source>IDAT 中的压缩数据不完整</source>
        <translation>Truncated compressed data in IDAT</translation>
    </message>
    <message>
        <source>IHDR 数据无效</source>
        <translation>Invalid IHDR data</translation>
    </message>
    <message>
        <source>IDAT 之前缺少 IHDR</source>
        <translation>Missing IHDR before IDAT</translation>
    </message>
    <message>
        <source>自适应滤波值错误</source>
        <translation>bad adaptive filter value</translation>
    </message>
    <message>
        <source>读取出错</source>
        <translation>Read Error</translation>
    </message>
    <message>
        <source>JPEG 文件头不完整</source>
        <translation>the JPEG header is incomplete</translation>
    </message>
    <message>
        <source>PNG 文件头不完整</source>
        <translation>the PNG header is incomplete</translation>
    </message>
    <message>
        <source>JPEG 文件头没有给出图像尺寸</source>
        <translation>the JPEG header declares no image size</translation>
    </message>
    <message>
        <source>PNG 文件头没有给出图像尺寸</source>
        <translation>the PNG header declares no image size</translation>
    </message>
    <message>
        <source>不支持的 PNG 像素格式</source>
        <translation>unsupported PNG pixel layout</translation>
    </message>
    <message>
        <source>JPEG 不能是 %1 像素（每边须为 1 到 65,500）</source>
        <translation>a JPEG cannot be %1 pixels (each side must be 1 to 65,500)</translation>
    </message>
    <message>
        <source>%1 GiB，照片文件最大只读取 %2 GiB</source>
        <translation>%1 GiB; photo files of up to %2 GiB are read</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>a folder</translation>
    </message>
    <message>
        <source>命名管道</source>
        <translation>a named pipe</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>a device</translation>
    </message>
    <message>
        <source>套接字</source>
        <translation>a socket</translation>
    </message>
    <message>
        <source>无法识别的文件格式</source>
        <translation>unknown file format</translation>
    </message>
    <message>
        <source>文件无法读取</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>没有权限</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>不允许此操作</source>
        <translation>Operation not permitted</translation>
    </message>
    <message>
        <source>文件或文件夹不存在</source>
        <translation>No such file or directory</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>No space left on device</translation>
    </message>
    <message>
        <source>超出磁盘配额</source>
        <translation>Disk quota exceeded</translation>
    </message>
    <message>
        <source>文件系统为只读</source>
        <translation>Read-only file system</translation>
    </message>
    <message>
        <source>文件名过长</source>
        <translation>File name too long</translation>
    </message>
    <message>
        <source>符号链接层数过多</source>
        <translation>Too many levels of symbolic links</translation>
    </message>
    <message>
        <source>路径中有一项不是文件夹</source>
        <translation>Not a directory</translation>
    </message>
    <message>
        <source>这是一个文件夹</source>
        <translation>Is a directory</translation>
    </message>
    <message>
        <source>读写出错</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>文件已存在</source>
        <translation>File exists</translation>
    </message>
    <message>
        <source>打开的文件过多</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>文件过大</source>
        <translation>File too large</translation>
    </message>
    <message>
        <source>资源暂时不可用</source>
        <translation>Resource temporarily unavailable</translation>
    </message>
    <message>
        <source>设备或资源正忙</source>
        <translation>Device or resource busy</translation>
    </message>
    <message>
        <source>参数无效</source>
        <translation>Invalid argument</translation>
    </message>
    <message>
        <source>元数据过长</source>
        <translation>the metadata is too long</translation>
    </message>
    <message>
        <source>色彩配置文件过长：%1 字节，JPEG 最多容纳 %2 字节</source>
        <translation>the colour profile is too long: %1 bytes; a JPEG holds at most %2</translation>
    </message>
    <message>
        <source>XMP 数据包过长：%1 字节，JPEG 最多容纳 %2 字节</source>
        <translation>the XMP packet is too long: %1 bytes; a JPEG holds at most %2</translation>
    </message>
    <message>
        <source>扩展 XMP 数据包过长：%1 字节，JPEG 最多容纳 %2 字节</source>
        <translation>the extended XMP packet is too long: %1 bytes; a JPEG holds at most %2</translation>
    </message>
    <message>
        <source>IPTC 数据过长：%1 字节，JPEG 最多容纳 %2 字节</source>
        <translation>the IPTC data is too long: %1 bytes; a JPEG holds at most %2</translation>
    </message>
</context>
</TS>
