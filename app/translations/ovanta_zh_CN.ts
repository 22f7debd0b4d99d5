<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>ovanta-errors</name>
    <message>
        <source>a file of that name already exists and is left as it is</source>
        <translation>同名文件已存在，未覆盖</translation>
    </message>
    <message>
        <source>cannot create the output folder</source>
        <translation>无法创建输出目录</translation>
    </message>
    <message>
        <source>cannot create the output folder {file}</source>
        <translation>无法创建输出目录 {file}</translation>
    </message>
    <message>
        <source>cannot create the output folder {file}: {detail}</source>
        <translation>无法创建输出目录 {file}（{detail}）</translation>
    </message>
    <message>
        <source>cannot create the output folder: {detail}</source>
        <translation>无法创建输出目录（{detail}）</translation>
    </message>
    <message>
        <source>cannot examine the output name</source>
        <translation>无法检查输出文件名</translation>
    </message>
    <message>
        <source>cannot examine the output name {file}</source>
        <translation>无法检查输出文件名 {file}</translation>
    </message>
    <message>
        <source>cannot examine the output name {file}: {detail}</source>
        <translation>无法检查输出文件名 {file}（{detail}）</translation>
    </message>
    <message>
        <source>cannot examine the output name: {detail}</source>
        <translation>无法检查输出文件名（{detail}）</translation>
    </message>
    <message>
        <source>cannot list the folder {file}</source>
        <translation>无法读取文件夹 {file}</translation>
    </message>
    <message>
        <source>cannot list the folder {file}: {detail}</source>
        <translation>无法读取文件夹 {file}（{detail}）</translation>
    </message>
    <message>
        <source>cannot list this folder</source>
        <translation>无法读取该文件夹</translation>
    </message>
    <message>
        <source>cannot list this folder: {detail}</source>
        <translation>无法读取该文件夹（{detail}）</translation>
    </message>
    <message>
        <source>cannot load font {file}</source>
        <translation>无法载入字体 {file}</translation>
    </message>
    <message>
        <source>cannot load font {file}: {detail}</source>
        <translation>无法载入字体 {file}（{detail}）</translation>
    </message>
    <message>
        <source>cannot load the font</source>
        <translation>无法载入字体</translation>
    </message>
    <message>
        <source>cannot load the font: {detail}</source>
        <translation>无法载入字体（{detail}）</translation>
    </message>
    <message>
        <source>cannot read the file</source>
        <translation>无法读取该文件</translation>
    </message>
    <message>
        <source>cannot read the file: {detail}</source>
        <translation>无法读取该文件（{detail}）</translation>
    </message>
    <message>
        <source>cannot read {file}</source>
        <translation>无法读取 {file}</translation>
    </message>
    <message>
        <source>cannot read {file}: {detail}</source>
        <translation>无法读取 {file}（{detail}）</translation>
    </message>
    <message>
        <source>cannot use the brand logo</source>
        <translation>无法使用品牌 Logo</translation>
    </message>
    <message>
        <source>cannot use the brand logo {file}</source>
        <translation>无法使用品牌 Logo {file}</translation>
    </message>
    <message>
        <source>cannot use the brand logo {file}: {detail}</source>
        <translation>无法使用品牌 Logo {file}：{detail}</translation>
    </message>
    <message>
        <source>cannot use the brand logo: {detail}</source>
        <translation>无法使用品牌 Logo：{detail}</translation>
    </message>
    <message>
        <source>cannot write the file</source>
        <translation>无法写入文件</translation>
    </message>
    <message>
        <source>cannot write the file: {detail}</source>
        <translation>无法写入文件（{detail}）</translation>
    </message>
    <message>
        <source>cannot write {file}</source>
        <translation>无法写入 {file}</translation>
    </message>
    <message>
        <source>cannot write {file}: a file of that name already exists and is left as it is</source>
        <translation>无法写入 {file}：同名文件已存在，未覆盖</translation>
    </message>
    <message>
        <source>cannot write {file}: the EXIF data is too long</source>
        <translation>无法写入 {file}：EXIF 数据过长</translation>
    </message>
    <message>
        <source>cannot write {file}: the EXIF data is too long ({detail} bytes; one JPEG segment holds at most 65,533)</source>
        <translation>无法写入 {file}：EXIF 数据过长（{detail} 字节，一个 JPEG 数据段最多容纳 65,533 字节）</translation>
    </message>
    <message>
        <source>cannot write {file}: {detail}</source>
        <translation>无法写入 {file}（{detail}）</translation>
    </message>
    <message>
        <source>it is a kind of image file that is not supported</source>
        <translation>不支持这种图片格式</translation>
    </message>
    <message>
        <source>it is a kind of image file that is not supported: {detail}</source>
        <translation>不支持这种图片格式（{detail}）</translation>
    </message>
    <message>
        <source>it is not a regular file, not a photo file</source>
        <translation>不是照片文件</translation>
    </message>
    <message>
        <source>it is {detail}, not a photo file</source>
        <translation>不是照片文件（{detail}）</translation>
    </message>
    <message>
        <source>no free output name</source>
        <translation>没有可用的输出文件名</translation>
    </message>
    <message>
        <source>no free output name like {file}</source>
        <translation>没有与 {file} 同类的可用输出文件名</translation>
    </message>
    <message>
        <source>no free output name like {file}: every number up to {detail} is taken</source>
        <translation>没有与 {file} 同类的可用输出文件名（编号直到 {detail} 都已被占用）</translation>
    </message>
    <message>
        <source>no free output name: every number up to {detail} is taken</source>
        <translation>没有可用的输出文件名（编号直到 {detail} 都已被占用）</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>找不到该文件</translation>
    </message>
    <message>
        <source>not a JPEG, PNG, HEIC, AVIF, WebP or TIFF image</source>
        <translation>不是 JPEG、PNG、HEIC、AVIF、WebP 或 TIFF 图片</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>内存不足</translation>
    </message>
    <message>
        <source>not enough memory for {file}</source>
        <translation>内存不足，无法处理 {file}</translation>
    </message>
    <message>
        <source>not enough memory to decode it ({detail})</source>
        <translation>内存不足（{detail}）</translation>
    </message>
    <message>
        <source>not enough memory to decode {file} ({detail})</source>
        <translation>内存不足，无法处理 {file}（{detail}）</translation>
    </message>
    <message>
        <source>not written: the run was interrupted</source>
        <translation>运行被中断，未写入</translation>
    </message>
    <message>
        <source>something unexpected went wrong</source>
        <translation>出现意外错误</translation>
    </message>
    <message>
        <source>the EXIF data is too long</source>
        <translation>EXIF 数据过长</translation>
    </message>
    <message>
        <source>the EXIF data is too long ({detail} bytes; one JPEG segment holds at most 65,533)</source>
        <translation>EXIF 数据过长（{detail} 字节，一个 JPEG 数据段最多容纳 65,533 字节）</translation>
    </message>
    <message>
        <source>the file is damaged</source>
        <translation>文件已损坏</translation>
    </message>
    <message>
        <source>the file is damaged: {detail}</source>
        <translation>文件已损坏（{detail}）</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>文件是空的</translation>
    </message>
    <message>
        <source>the file is far larger than any photo</source>
        <translation>文件太大，不可能是照片</translation>
    </message>
    <message>
        <source>the file is far larger than any photo ({detail})</source>
        <translation>文件太大，不可能是照片（{detail}）</translation>
    </message>
    <message>
        <source>the file is truncated</source>
        <translation>文件不完整</translation>
    </message>
    <message>
        <source>the file is truncated: {detail}</source>
        <translation>文件不完整（{detail}）</translation>
    </message>
    <message>
        <source>the image is larger than the supported 250 megapixels</source>
        <translation>图片超过支持的 2.5 亿像素</translation>
    </message>
    <message>
        <source>the image is {detail} pixels, larger than the supported 250 megapixels</source>
        <translation>图片超过支持的 2.5 亿像素（{detail}）</translation>
    </message>
    <message>
        <source>the metadata is too long</source>
        <translation>元数据过长</translation>
    </message>
    <message>
        <source>the metadata is too long: {detail}</source>
        <translation>元数据过长（{detail}）</translation>
    </message>
    <message>
        <source>{detail}</source>
        <translation>{detail}</translation>
    </message>
    <message>
        <source>{file} is a kind of image file that is not supported</source>
        <translation>{file} 是不支持的图片格式</translation>
    </message>
    <message>
        <source>{file} is a kind of image file that is not supported: {detail}</source>
        <translation>{file} 是不支持的图片格式（{detail}）</translation>
    </message>
    <message>
        <source>{file} is damaged</source>
        <translation>{file} 已损坏</translation>
    </message>
    <message>
        <source>{file} is damaged: {detail}</source>
        <translation>{file} 已损坏（{detail}）</translation>
    </message>
    <message>
        <source>{file} is empty</source>
        <translation>{file} 是空文件</translation>
    </message>
    <message>
        <source>{file} is far larger than any photo</source>
        <translation>{file} 太大，不可能是照片</translation>
    </message>
    <message>
        <source>{file} is far larger than any photo ({detail})</source>
        <translation>{file} 太大，不可能是照片（{detail}）</translation>
    </message>
    <message>
        <source>{file} is not a JPEG, PNG, HEIC, AVIF, WebP or TIFF image</source>
        <translation>{file} 不是 JPEG、PNG、HEIC、AVIF、WebP 或 TIFF 图片</translation>
    </message>
    <message>
        <source>{file} is not a regular file, not a photo file</source>
        <translation>{file} 不是照片文件</translation>
    </message>
    <message>
        <source>{file} is truncated</source>
        <translation>{file} 不完整</translation>
    </message>
    <message>
        <source>{file} is truncated: {detail}</source>
        <translation>{file} 不完整（{detail}）</translation>
    </message>
    <message>
        <source>{file} is {detail}, not a photo file</source>
        <translation>{file} 不是照片文件（{detail}）</translation>
    </message>
    <message>
        <source>{file} was not written: the run was interrupted</source>
        <translation>{file} 未写入：运行被中断</translation>
    </message>
    <message>
        <source>{file}: no such file</source>
        <translation>找不到 {file}</translation>
    </message>
    <message>
        <source>{file}: something unexpected went wrong</source>
        <translation>{file}：出现意外错误</translation>
    </message>
    <message>
        <source>{file}: the image is larger than the supported 250 megapixels</source>
        <translation>{file} 超过支持的 2.5 亿像素</translation>
    </message>
    <message>
        <source>{file}: the image is {detail} pixels, larger than the supported 250 megapixels</source>
        <translation>{file} 超过支持的 2.5 亿像素（{detail}）</translation>
    </message>
    <message>
        <source>{file}: {detail}</source>
        <translation>{file}：{detail}</translation>
    </message>
    <message>
        <source>Premature end of JPEG file</source>
        <translation>JPEG 数据提前结束</translation>
    </message>
    <message>
        <source>Premature end of input file</source>
        <translation>文件提前结束</translation>
    </message>
    <message>
        <source>Empty input file</source>
        <translation>文件是空的</translation>
    </message>
    <message>
        <source>Not a JPEG file: starts with {} {}</source>
        <translation>不是 JPEG 文件（开头为 %1 %2）</translation>
    </message>
    <message>
        <source>Corrupt JPEG data: bad Huffman code</source>
        <translation>JPEG 数据损坏：霍夫曼编码错误</translation>
    </message>
    <message>
        <source>Corrupt JPEG data: bad arithmetic code</source>
        <translation>JPEG 数据损坏：算术编码错误</translation>
    </message>
    <message>
        <source>Corrupt JPEG data: premature end of data segment</source>
        <translation>JPEG 数据损坏：数据段提前结束</translation>
    </message>
    <message>
        <source>Corrupt JPEG data: {} extraneous bytes before marker {}</source>
        <translation>JPEG 数据损坏：标记 %2 前有 %1 个多余字节</translation>
    </message>
    <message>
        <source>Corrupt JPEG data: found marker {} instead of RST{}</source>
        <translation>JPEG 数据损坏：在应为 RST%2 处遇到标记 %1</translation>
    </message>
    <message>
        <source>Bogus marker length</source>
        <translation>标记长度错误</translation>
    </message>
    <message>
        <source>Bogus Huffman table definition</source>
        <translation>霍夫曼表定义错误</translation>
    </message>
    <message>
        <source>Huffman table {} was not defined</source>
        <translation>霍夫曼表 %1 未定义</translation>
    </message>
    <message>
        <source>Quantization table {} was not defined</source>
        <translation>量化表 %1 未定义</translation>
    </message>
    <message>
        <source>Invalid JPEG file structure: two SOI markers</source>
        <translation>JPEG 文件结构错误：有两个 SOI 标记</translation>
    </message>
    <message>
        <source>Invalid JPEG file structure: two SOF markers</source>
        <translation>JPEG 文件结构错误：有两个 SOF 标记</translation>
    </message>
    <message>
        <source>Invalid JPEG file structure: missing SOS marker</source>
        <translation>JPEG 文件结构错误：缺少 SOS 标记</translation>
    </message>
    <message>
        <source>Invalid JPEG file structure: SOS before SOF</source>
        <translation>JPEG 文件结构错误：SOS 标记在 SOF 之前</translation>
    </message>
    <message>
        <source>JPEG datastream contains no image</source>
        <translation>JPEG 数据中没有图像</translation>
    </message>
    <message>
        <source>Unsupported marker type {}</source>
        <translation>不支持的标记类型 %1</translation>
    </message>
    <message>
        <source>Unsupported JPEG data precision {}</source>
        <translation>不支持 %1 位精度的 JPEG 数据</translation>
    </message>
    <message>
        <source>Unsupported JPEG process: SOF type {}</source>
        <translation>不支持的 JPEG 编码方式（SOF 类型 %1）</translation>
    </message>
    <message>
        <source>Sorry, arithmetic coding is not implemented</source>
        <translation>不支持算术编码的 JPEG</translation>
    </message>
    <message>
        <source>Unsupported color conversion request</source>
        <translation>不支持所需的颜色转换</translation>
    </message>
    <message>
        <source>Maximum supported image dimension is {} pixels</source>
        <translation>每边最多支持 %1 像素</translation>
    </message>
    <message>
        <source>Insufficient memory (case {})</source>
        <translation>内存不足</translation>
    </message>
    <message>
        <source>{}: CRC error</source>
        <translation>%1 数据块校验错误</translation>
    </message>
    <message>
        <source>{}: incorrect header check</source>
        <translation>%1 数据块中的压缩数据已损坏</translation>
    </message>
    <message>
        <source>{}: invalid distance too far back</source>
        <translation>%1 数据块中的压缩数据已损坏</translation>
    </message>
    <message>
        <source>{}: invalid block type</source>
        <translation>%1 数据块中的压缩数据已损坏</translation>
    </message>
    <message>
        <source>{}: invalid stored block lengths</source>
        <translation>%1 数据块中的压缩数据已损坏</translation>
    </message>
    <message>
        <source>Not enough image data</source>
        <translation>图像数据不足</translation>
    </message>
    <message>
        <source>Not enough compressed data</source>
        <translation>压缩数据不足</translation>
    </message>
    <message>
        <source>Truncated compressed data in IDAT</source>
        <translation>IDAT 中的压缩数据不完整</translation>
    </message>
    <message>
        <source>Invalid IHDR data</source>
        <translation>IHDR 数据无效</translation>
    </message>
    <message>
        <source>Missing IHDR before IDAT</source>
        <translation>IDAT 之前缺少 IHDR</translation>
    </message>
    <message>
        <source>bad adaptive filter value</source>
        <translation>自适应滤波值错误</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>读取出错</translation>
    </message>
    <message>
        <source>unexpected end of file</source>
        <translation>文件提前结束</translation>
    </message>
    <message>
        <source>the {} header is incomplete</source>
        <translation>%1 文件头不完整</translation>
    </message>
    <message>
        <source>the {} header declares no image size</source>
        <translation>%1 文件头没有给出图像尺寸</translation>
    </message>
    <message>
        <source>the image data declares another size than the header ({} x {})</source>
        <translation>图像数据给出的尺寸与文件头不符（%1 x %2）</translation>
    </message>
    <message>
        <source>unsupported PNG pixel layout</source>
        <translation>不支持的 PNG 像素格式</translation>
    </message>
    <message>
        <source>unsupported HEIF pixel layout</source>
        <translation>不支持的 HEIF 像素格式</translation>
    </message>
    <message>
        <source>a HEIF brand that libheif cannot decode</source>
        <translation>libheif 无法解码的 HEIF 类型</translation>
    </message>
    <message>
        <source>the '{}' box has an impossible size</source>
        <translation>“%1”数据盒的大小不合理</translation>
    </message>
    <message>
        <source>the file ends inside its '{}' box</source>
        <translation>文件在“%1”数据盒中提前结束</translation>
    </message>
    <message>
        <source>the WebP chunks cannot be parsed</source>
        <translation>无法解析 WebP 数据块</translation>
    </message>
    <message>
        <source>the file ends inside its WebP data</source>
        <translation>文件在 WebP 数据中提前结束</translation>
    </message>
    <message>
        <source>the WebP file holds no image</source>
        <translation>WebP 文件中没有图像</translation>
    </message>
    <message>
        <source>the first WebP frame lies outside the canvas</source>
        <translation>WebP 的第一帧超出画布范围</translation>
    </message>
    <message>
        <source>libwebp version mismatch</source>
        <translation>libwebp 版本不匹配</translation>
    </message>
    <message>
        <source>the TIFF file cannot be read</source>
        <translation>无法读取 TIFF 文件</translation>
    </message>
    <message>
        <source>the TIFF strip or tile table cannot be read</source>
        <translation>无法读取 TIFF 的条带或图块表</translation>
    </message>
    <message>
        <source>the image data runs past the end of the file</source>
        <translation>图像数据超出文件末尾</translation>
    </message>
    <message>
        <source>the TIFF tile size is impossible</source>
        <translation>TIFF 图块尺寸不合理</translation>
    </message>
    <message>
        <source>a TIFF tile cannot be decoded</source>
        <translation>无法解码 TIFF 图块</translation>
    </message>
    <message>
        <source>the TIFF row size is impossible</source>
        <translation>TIFF 行尺寸不合理</translation>
    </message>
    <message>
        <source>a TIFF row cannot be decoded</source>
        <translation>无法解码 TIFF 图像行</translation>
    </message>
    <message>
        <source>the TIFF image cannot be decoded</source>
        <translation>无法解码 TIFF 图像</translation>
    </message>
    <message>
        <source>a JPEG cannot be {} pixels (each side must be 1 to 65,500)</source>
        <translation>JPEG 不能是 %1 像素（每边须为 1 到 65,500）</translation>
    </message>
    <message>
        <source>the colour profile is too long ({} bytes; a JPEG holds at most {})</source>
        <translation>色彩配置文件过长：%1 字节，JPEG 最多容纳 %2 字节</translation>
    </message>
    <message>
        <source>the XMP packet is too long ({} bytes; a JPEG holds at most {})</source>
        <translation>XMP 数据包过长：%1 字节，JPEG 最多容纳 %2 字节</translation>
    </message>
    <message>
        <source>the extended XMP packet is too long ({} bytes; a JPEG holds at most {})</source>
        <translation>扩展 XMP 数据包过长：%1 字节，JPEG 最多容纳 %2 字节</translation>
    </message>
    <message>
        <source>the IPTC data is too long ({} bytes; a JPEG holds at most {})</source>
        <translation>IPTC 数据过长：%1 字节，JPEG 最多容纳 %2 字节</translation>
    </message>
    <message>
        <source>{} GiB; photo files of up to {} GiB are read</source>
        <translation>%1 GiB，照片文件最大只读取 %2 GiB</translation>
    </message>
    <message>
        <source>unexpected failure</source>
        <translation>出现意外错误</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>a named pipe</source>
        <translation>命名管道</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>套接字</translation>
    </message>
    <message>
        <source>it is a folder, not a list of photos</source>
        <translation>这是一个文件夹，不是照片列表</translation>
    </message>
    <message>
        <source>not available</source>
        <translation>不可用</translation>
    </message>
    <message>
        <source>unknown file format</source>
        <translation>无法识别的文件格式</translation>
    </message>
    <message>
        <source>broken file</source>
        <translation>文件已损坏</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>文件无法读取</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>没有权限</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>不允许此操作</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>文件或文件夹不存在</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>磁盘空间不足</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>超出磁盘配额</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>文件系统为只读</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>文件名过长</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>符号链接层数过多</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>路径中有一项不是文件夹</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>这是一个文件夹</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>读写出错</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>文件已存在</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>打开的文件过多</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>内存不足</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>文件过大</translation>
    </message>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>资源暂时不可用</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>设备或资源正忙</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>参数无效</translation>
    </message>
    <message>
        <source>Invalid input: Missing grid images: {}</source>
        <translation>拼接网格缺少图块</translation>
    </message>
</context>
</TS>
