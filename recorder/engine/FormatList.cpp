/*
 * Holds the table of output formats and finds a row by the extension of a path. PlanRecording
 * passes the result of OutputExtension to FindFormatIndex and takes the container from the row
 * found, or the raw one when there is none.
 */
#include "recorder/engine/FormatList.h"

#include <algorithm>

#include "shared/Text.h"

// The rows must stand in the order of FormatIndex, whose values are places in this table. Among
// rows that share an extension, the first is the one a search by extension finds.
const std::array<FormatVariant, 9> kFormatList = {{
    {"AVI - 墨鹭影记编码", 0xFF0000, "avi", OutputFormatCode::Avi,
     "  AVI格式，墨鹭影记编码。压缩率最高,录制的文件特小,占用CPU低，适合各种屏幕内容\r\n\r\n"
     "注意：Talvin\\codec目录下安装“墨鹭影记解码插件”后可用其他播放器播放。"},
    {"SWF - 墨鹭影记编码", 0x008000, "swf", OutputFormatCode::Swf,
     "    SWF格式，墨鹭影记编码。\r\n"
     "保证高清晰的情况下生成最小的SWF文件，适合普通电脑操作，文档演示，不太适合压缩视频。\r\n"
     "(若要录制视频请选择AVI或FLV视频编码)。"},
    {"FLV - 视频编码", 0x804040, "flv", OutputFormatCode::Flv,
     "    FLV格式，H264+AAC编码。\r\n"
     "高音质，压缩率高，适应性强，尤其适合屏幕上播放的视频。缺点占用CPU较高。"},
    {"MP4 - 视频格式", 0x804040, "mp4", OutputFormatCode::Mp4,
     "    Mp4格式，H264+AAC编码。\r\n"
     "高音质，压缩率高，适应性强，尤其适合屏幕上播放的视频。缺点占用CPU较高。"},
    {"WMV - 视频编码", 0xFF8000, "wmv", OutputFormatCode::Wmv,
     "    WMV格式，微软最新WMV9视频编码。\r\n"
     "适应性强，尤其适合屏幕上播放的视频。\r\n"
     "缺点占用CPU较高。\r\n"
     "    若不能正常录制成WMV，请下载安装WMFormat11插件。"},
    {"Jpg - 连续截图", 0x000000, "jpg", OutputFormatCode::Jpeg,
     "    Jpeg图片，生成一张一张的图片文件。\r\n"
     "1秒钟抓两张图，适用于短时间抓屏，时间太长的话文件会很多很多。\r\n"
     "  请注意即时停止录制,最多录制1000张图片"},
    {"SWF - 图片编码", 0x000000, "swf", OutputFormatCode::Swf,
     "    SWF格式，Flash图片编码。\r\n"
     "压缩率略高于FLV－屏幕编码，低于墨鹭影记编码。\r\n"
     "    适合普通电脑操作，文档演示，不太适合屏幕上播放的视频。"},
    {"FLV - 无损屏幕编码", 0x000000, "flv", OutputFormatCode::Flv,
     "    FLV格式，Flash 无损屏幕编码。\r\n"
     "高质量,压缩率一般，占用CPU低。\r\n"
     "    适合文字为主的屏幕，不适合屏幕上有真彩色图片或视频播放。否则录下来的文件很大。"},
    {"WMV - 屏幕编码", 0x000000, "wmv", OutputFormatCode::Wmv,
     "    WMV格式，微软16位色屏幕编码。\r\n"
     "适合普通电脑操作，文档演示，不太适合屏幕上播放的视频。缺点占用CPU较高。\r\n"
     "    若不能正常录制成WMV，请到下载安装WMFormat11插件。"},
}};

std::string OutputExtension(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    // A slash after the last dot means that the dot belongs to a directory: "a.b/clip" has no
    // extension, while "a.b/clip.MP4" gives "mp4".
    const bool found =
        dot != std::string_view::npos && dot > 0 && path.find('/', dot) == std::string_view::npos;
    return found ? ToLowerAscii(path.substr(dot + 1)) : std::string();
}

int FindFormatIndex(std::string_view extension) {
    // The comparison is exact, so the extension must be in lower case already. "swf" gives 1,
    // never 6, and an empty extension gives -1.
    const auto* const found = std::ranges::find(kFormatList, extension, &FormatVariant::extension);
    return found == kFormatList.end() ? -1 : static_cast<int>(found - kFormatList.begin());
}
