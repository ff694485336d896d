#include "compiler/movie/bitmaps.h"

#include "compiler/movie/movie.h"
#include "compiler/movie/swf_encoding.h"
#include "compiler/movie/zlib_stream.h"

namespace tarvic {

namespace {

constexpr std::size_t HeaderSize = 54;

std::uint32_t U32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

unsigned U16(const Bytes& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}

struct TBitmapHeader {
    std::uint32_t PixelOffset;
    std::int64_t Width;
    std::int64_t Height;  // rows; negative when the top row comes first
    unsigned Bits;
    std::uint32_t ColoursUsed;
};

// Copies the rows of the file into out, top row first, after checking they are all there.
void CopyRows(const Bytes& file, const TBitmapHeader& h, std::size_t stride, Bytes& out,
              std::size_t outStart, const std::string& name, const TMediaErrors& errors) {
    const std::uint64_t rows = static_cast<std::uint64_t>(h.Height < 0 ? -h.Height : h.Height);
    if (h.PixelOffset > file.size() || (file.size() - h.PixelOffset) / stride < rows)
        errors.Fail("C7031", "Bitmap pixel data ends early in " + name);
    for (std::uint64_t row = 0; row < rows; ++row) {
        const std::uint64_t target = h.Height < 0 ? row : rows - 1 - row;
        out.replace(outStart + target * stride, stride, file, h.PixelOffset + row * stride, stride);
    }
}

}  // namespace

Bytes MakeBitmapTag(std::uint16_t id, const Bytes& file, const std::string& name, const TMediaErrors& errors) {
    if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') errors.Fail("C0769", "Not a valid bitmap file " + name);
    if (file.size() < HeaderSize) errors.Fail("C7030", "Bitmap header is incomplete in " + name);
    TBitmapHeader h{U32(file, 10), static_cast<std::int32_t>(U32(file, 18)),
                    static_cast<std::int32_t>(U32(file, 22)), U16(file, 28), U32(file, 46)};
    if (h.Bits != 8 && h.Bits != 32) errors.Fail("C0803", "Not a 8 or 32 bits bitmap " + name);
    const std::int64_t rows = h.Height < 0 ? -h.Height : h.Height;
    if (h.Width <= 0 || rows == 0 || h.Width > 65535 || rows > 65535)
        errors.Fail("C7030", "Bitmap size " + std::to_string(h.Width) + " x " + std::to_string(h.Height) +
                                 " is not valid in " + name);
    const auto width = static_cast<std::size_t>(h.Width);
    const auto height = static_cast<std::size_t>(rows);
    Bytes payload = SwfWord(id);
    if (h.Bits == 32) {
        const std::size_t stride = width * 4;
        if ((file.size() - std::min<std::size_t>(h.PixelOffset, file.size())) / stride < height)
            errors.Fail("C7031", "Bitmap pixel data ends early in " + name);
        Bytes pixels(stride * height, '\0');
        CopyRows(file, h, stride, pixels, 0, name, errors);
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            const char blue = pixels[i], green = pixels[i + 1], red = pixels[i + 2], alpha = pixels[i + 3];
            if (alpha == 0) {
                pixels.replace(i, 4, 4, '\0');
            } else {
                pixels[i] = alpha;
                pixels[i + 1] = red;
                pixels[i + 2] = green;
                pixels[i + 3] = blue;
            }
        }
        payload += '\x05' + SwfWord(static_cast<std::int64_t>(width)) + SwfWord(static_cast<std::int64_t>(height));
        payload += ZlibCompress(pixels);
        return LongTag(tag::DefineBitsLossless2, payload);
    }
    const std::size_t colours = h.ColoursUsed == 0 ? 256 : h.ColoursUsed;
    if (colours > 256) errors.Fail("C7032", "Bitmap palette of " + std::to_string(colours) + " colours in " + name);
    if (file.size() < HeaderSize + colours * 4) errors.Fail("C7032", "Bitmap palette runs past the end of " + name);
    const std::size_t stride = (width + 3) / 4 * 4;
    if ((file.size() - std::min<std::size_t>(h.PixelOffset, file.size())) / stride < height)
        errors.Fail("C7031", "Bitmap pixel data ends early in " + name);
    Bytes data(3 * colours + stride * height, '\0');
    for (std::size_t i = 0; i < colours; ++i) {
        const std::size_t entry = HeaderSize + 4 * i;
        data[3 * i] = file[entry + 2];
        data[3 * i + 1] = file[entry + 1];
        data[3 * i + 2] = file[entry];
    }
    CopyRows(file, h, stride, data, 3 * colours, name, errors);
    payload += '\x03' + SwfWord(static_cast<std::int64_t>(width)) + SwfWord(static_cast<std::int64_t>(height));
    payload += static_cast<char>(colours - 1);
    payload += ZlibCompress(data);
    return LongTag(tag::DefineBitsLossless, payload);
}

Bytes MakeJpegTag(std::uint16_t id, const Bytes& file) { return LongTag(tag::DefineBitsJPEG2, SwfWord(id) + file); }

}  // namespace tarvic
