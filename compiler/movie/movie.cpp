#include "compiler/movie/movie.h"

#include "compiler/codegen/constant_pool.h"
#include "compiler/movie/swf_encoding.h"
#include "compiler/movie/zlib_stream.h"

namespace tarvic {

Bytes DoActionTag(ConstantPool& pool, const Bytes& actions) {
    Bytes payload = pool.Record();
    payload.reserve(payload.size() + actions.size() + 1);
    payload += actions;
    payload += '\0';
    return LongTag(tag::DoAction, payload);
}

namespace {

Bytes BackgroundTag(std::uint32_t color) {
    return ShortTagHeader(tag::SetBackgroundColor, 3) +
           Bytes{static_cast<char>((color >> 16) & 0xFF), static_cast<char>((color >> 8) & 0xFF),
                 static_cast<char>(color & 0xFF)};
}

Bytes DebuggerTag(const std::string& passwordHash) {
    return LongTag(tag::EnableDebugger2, Bytes(2, '\0') + passwordHash + '\0');
}

}  // namespace

Bytes MovieTags(const TMovie& movie, const Bytes& doActionTag, bool debug,
                const std::string& debugPasswordHash) {
    Bytes tags = ShortTagHeader(tag::FileAttributes, 4) + SwfLong(0);
    tags.reserve(64 + movie.MovieDefinitions.size() + movie.MovieExports.size() +
                 doActionTag.size() + debugPasswordHash.size());
    tags += BackgroundTag(movie.Settings.BackgroundColor);
    if (debug) tags += DebuggerTag(debugPasswordHash);
    tags += movie.MovieDefinitions;
    if (movie.ExportCount > 0)
        tags += LongTag(tag::ExportAssets, SwfWord(movie.ExportCount) + movie.MovieExports);
    tags += doActionTag;
    tags += ShortTagHeader(tag::ShowFrame, 0);
    tags += ShortTagHeader(tag::End, 0);
    return tags;
}

Bytes MakeMovie(int version, int width, int height, int frameRate, int frameCount,
                const Bytes& tags) {
    Bytes body = MakeRect(0, width * 20, 0, height * 20);
    body.reserve(body.size() + 4 + tags.size());
    body += '\0';
    body += static_cast<char>(frameRate & 0xFF);
    body += SwfWord(frameCount);
    body += tags;
    Bytes image = "CWS";
    image += static_cast<char>(version & 0xFF);
    image += SwfLong(static_cast<std::int64_t>(body.size()) + 8);
    image += ZlibCompress(body);
    return image;
}

}  // namespace tarvic
