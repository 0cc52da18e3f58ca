/*
 * Makes a JPEG thumbnail from a GStreamer sample. The sample is converted to packed RGB at 240 x
 * 180 with square pixels, and its rows are copied into a tightly packed buffer, leaving out any
 * stride padding. A badge is then painted into the top-right corner, and the buffer is encoded at
 * quality 85 into memory and written through QSaveFile. When libjpeg reports an error, control
 * jumps back into compress through setjmp instead of the process ending, so every failure comes
 * back as false.
 */
#include "player/Thumbnail.h"

#include "player/Gst.h"

#include <gst/video/video.h>

#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <csetjmp>
#include <jpeglib.h>
#include <vector>

namespace {

// The badge: a 28 x 20 dark plate with a white frame and a white play triangle.
void drawBadge(std::vector<unsigned char> &rgb)
{
    constexpr int w = 28, h = 20, margin = 4;
    // With a width of 240, the plate covers columns 208 to 235 and rows 4 to 23.
    const int left = kThumbnailWidth - w - margin, top = margin;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool frame = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const int dx = x - 10, dy = y - h / 2;
            // The base of the triangle is at x 10 and its tip is at x 19. Its half-height (9 - dx)
            // * 6 / 9 is 6 rows at the base and 0 at the tip, so it points right.
            const bool triangle = dx >= 0 && dx <= 9 && std::abs(dy) <= (9 - dx) * 6 / 9;
            unsigned char *p = &rgb[std::size_t(((top + y) * kThumbnailWidth + left + x) * 3)];
            // Pixels of the frame and the triangle are white; the rest of the plate takes the
            // values 0xC0, 0x20, 0x20.
            const unsigned char r = frame || triangle ? 255 : 0xC0, g = frame || triangle ? 255 : 0x20, b = frame || triangle ? 255 : 0x20;
            p[0] = r, p[1] = g, p[2] = b;
        }
    }
}

// manager is the first member, so the jpeg_error_mgr pointer that libjpeg hands back can be cast
// to this struct to reach escape.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

bool compress(jpeg_compress_struct &info, const std::vector<unsigned char> &rgb, unsigned char **buffer, unsigned long *size)
{
    auto *errors = reinterpret_cast<JpegErrors *>(info.err);
    // setjmp returns 0 on entry; a libjpeg error longjmps back here with 1, and compress then
    // reports false.
    if (setjmp(errors->escape))
        return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = kThumbnailWidth;
    info.image_height = kThumbnailHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, which is why the size and colour fields are set
    // before it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Each row takes 240 * 3 = 720 bytes in the packed buffer; libjpeg wants a non-const row
        // pointer but only reads from it.
        JSAMPROW row = const_cast<unsigned char *>(&rgb[std::size_t(info.next_scanline) * kThumbnailWidth * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

bool writeJpeg(const std::vector<unsigned char> &rgb, const QString &path)
{
    // info.err has to be set before jpeg_create_compress runs, which happens inside compress.
    jpeg_compress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    // The lambda captures nothing, so it converts to the plain function pointer libjpeg expects.
    // It never returns, because it jumps to the setjmp in compress.
    errors.manager.error_exit = [](j_common_ptr common) { std::longjmp(reinterpret_cast<JpegErrors *>(common->err)->escape, 1); };
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    const bool compressed = compress(info, rgb, &buffer, &size);
    // Destroy runs whether compression worked or not. The memory buffer from jpeg_mem_dest
    // outlives it and is released below with free.
    jpeg_destroy_compress(&info);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves any earlier thumbnail in place.
    const bool ok = compressed && file.open(QIODevice::WriteOnly) &&
                    file.write(reinterpret_cast<const char *>(buffer), qint64(size)) == qint64(size) && file.commit();
    std::free(buffer);
    return ok;
}

}  // namespace

bool WriteThumbnail(GstSample *sample, const QString &jpegPath)
{
    if (!sample)
        return false;
    // Only the format, size and aspect are given, so the converter scales to exactly 240 x 180
    // whatever the source's shape.
    GstCaps *to = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGB", "width", G_TYPE_INT, kThumbnailWidth,
                                      "height", G_TYPE_INT, kThumbnailHeight, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    GError *error = nullptr;
    // The conversion is given up to one second.
    GstSample *scaled = gst_video_convert_sample(sample, to, GST_SECOND, &error);
    gst_caps_unref(to);
    if (!scaled) {
        g_clear_error(&error);
        return false;
    }
    std::vector<unsigned char> rgb(std::size_t(kThumbnailWidth * kThumbnailHeight * 3));
    GstVideoInfo info;
    GstMapInfo map;
    bool ok = false;
    GstBuffer *buffer = gst_sample_get_buffer(scaled);
    if (gst_video_info_from_caps(&info, gst_sample_get_caps(scaled)) && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        // Rows of the converted buffer can be padded out to a stride wider than 720 bytes, so they
        // are copied one at a time.
        const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
        for (int y = 0; y < kThumbnailHeight; ++y)
            std::copy_n(map.data + std::size_t(y * stride), kThumbnailWidth * 3, &rgb[std::size_t(y * kThumbnailWidth * 3)]);
        gst_buffer_unmap(buffer, &map);
        ok = true;
    }
    gst_sample_unref(scaled);
    if (!ok)
        return false;
    drawBadge(rgb);
    return writeJpeg(rgb, jpegPath);
}
