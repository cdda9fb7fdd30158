/*
 * Streams selected frames through giflib into the output file held by the base class. The
 * constructor writes the header, shared palette and loop extension, WriteFrame appends one image
 * per kept frame, and Finish closes the GIF before the file. This order follows the layout of a
 * GIF, as giflib writes each part when called. Failed calls end in an exception through the file's
 * Fail.
 */
#include "tools/capture/gif_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include <gif_lib.h>

#include "tools/capture/video/picture_timing.h"

namespace {

// giflib treats a short count as a failed write. TryWrite remembers the error instead of throwing,
// so no exception has to cross the C library.
int WriteToOutput(GifFileType* gif, const GifByteType* data, int size) {
    auto* file = static_cast<OutputFile*>(gif->UserData);
    return file->TryWrite(data, static_cast<std::size_t>(size)) ? size : 0;
}

// giflib has no text for some of the codes it leaves behind (a failed write in an extension
// leaves 0).
std::string GifReason(int errorCode) {
    const char* text = GifErrorString(errorCode);
    return text != nullptr ? text : "giflib error " + std::to_string(errorCode);
}

// NETSCAPE2.0 application extension: loop count 0, that is, forever.
constexpr char loopApplication[] = "NETSCAPE2.0";
constexpr std::array<GifByteType, 3> loopForever{1, 0, 0};

} // namespace

GifWriter::GifWriter(const std::string& path, std::uint32_t first, const Palette& palette,
                     int scale)
    : SingleFileWriter(path), firstFrame(first), picture(scale),
      row(std::make_unique<std::uint8_t[]>(picture.Width())) {
    int error = 0;
    gif = EGifOpen(&file, WriteToOutput, &error);
    if (!gif) {
        file.Fail(GifReason(error));
    }
    std::array<GifColorType, 256> colours{};
    for (std::size_t index = 0; index < palette.size(); ++index) {
        colours[index] = {palette[index].red, palette[index].green, palette[index].blue};
    }
    ColorMapObject* colourMap = GifMakeMapObject(256, colours.data());
    if (!colourMap) {
        file.Fail(GifReason(E_GIF_ERR_NOT_ENOUGH_MEM));
    }
    // Extensions need GIF89a, and the version has to be set before the screen descriptor call,
    // which writes it out.
    EGifSetGifVersion(gif, true);
    const int width = static_cast<int>(picture.Width());
    const int height = static_cast<int>(picture.Height());
    const int described = EGifPutScreenDesc(gif, width, height, 8, 0, colourMap);
    // giflib keeps its own copy of the map, so this one is freed before Check can throw.
    GifFreeMapObject(colourMap);
    Check(described, gif->Error);

    Check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif->Error);
    Check(
        EGifPutExtensionBlock(gif, static_cast<int>(std::strlen(loopApplication)), loopApplication),
        gif->Error);
    Check(EGifPutExtensionBlock(gif, loopForever.size(), loopForever.data()), gif->Error);
    Check(EGifPutExtensionTrailer(gif), gif->Error);
}

// Closing may still write a trailer through WriteToOutput; file outlives this body because it is a
// base class member.
GifWriter::~GifWriter() {
    if (gif) {
        // The unfinished file goes with `file`; only the library's memory matters here.
        int error = 0;
        EGifCloseFile(gif, &error);
    }
}

void GifWriter::WriteFrame(std::uint32_t number, FramePixels frame) {
    // With firstFrame 1, the header's formula keeps frames 1, 2, 3, 5, 6 and 8, and skips 4 and 7.
    if (!IsPictureFrame(firstFrame, number, gifPicturesPerSecond)) {
        return;
    }
    // Every picture covers the whole screen, so there is nothing to dispose of and no
    // transparency.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = gifDelayCentiseconds;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    std::array<GifByteType, 4> extension{};
    const auto extensionSize = EGifGCBToExtension(&control, extension.data());
    // A graphics control block applies to the image that follows it, so it precedes the
    // descriptor.
    Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionSize),
                           extension.data()),
          gif->Error);
    const std::uint32_t width = picture.Width();
    const std::uint32_t height = picture.Height();
    // Not interlaced, so rows follow from top to bottom; the null map selects the shared palette.
    Check(EGifPutImageDesc(gif, 0, 0, static_cast<int>(width), static_cast<int>(height), false,
                           nullptr),
          gif->Error);
    const auto pixels = picture.Enlarge(frame);
    for (std::uint32_t y = 0; y < height; ++y) {
        // giflib masks the line in place, so it gets a copy.
        std::copy_n(pixels.begin() + std::size_t{y} * width, width, row.get());
        Check(EGifPutLine(gif, row.get(), static_cast<int>(width)), gif->Error);
    }
}

void GifWriter::Finish() {
    int error = 0;
    // Clearing gif first keeps the destructor from closing it again if Check throws. The error
    // comes back through a local because closing frees the GIF object.
    const int closed = EGifCloseFile(std::exchange(gif, nullptr), &error);
    Check(closed, error);
    SingleFileWriter::Finish();
}

void GifWriter::Check(int result, int errorCode) {
    if (result == GIF_ERROR) {
        // Fail prefers an error remembered by TryWrite to giflib's text, so a full disk is
        // reported as such.
        file.Fail(GifReason(errorCode));
    }
}
