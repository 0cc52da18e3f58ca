#ifndef TESSIMO_H
#define TESSIMO_H

/*
 * Card overlay: picture items and a logo picture per output channel, and text
 * measurement for the overlay texts.
 *
 * Channels are 0 to TESSIMO_CHANNEL_COUNT - 1. Coordinates are pixels with
 * the origin at the top left. Strings are zero-terminated GBK (code page 936).
 * No initialisation call is needed; every call is accepted at any time, and
 * FreeRmOSD_Mult returns every channel to its empty state.
 */

#if defined(TESSIMO_BUILDING)
#define TESSIMO_API __attribute__((visibility("default")))
#else
#define TESSIMO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
    TESSIMO_CHANNEL_COUNT = 10,

    TESSIMO_OK = 0,
    TESSIMO_ERROR_CHANNEL = -1,        /* channel outside 0..TESSIMO_CHANNEL_COUNT - 1 */
    TESSIMO_ERROR_ARGUMENT = -2,       /* a required string is missing */
    TESSIMO_ERROR_NO_FILE = -3,        /* the picture file does not exist */
    TESSIMO_ERROR_IMAGE = -4,          /* the picture file cannot be read as a picture */
    TESSIMO_ERROR_INDEX = -5,          /* no picture item at that index */
    TESSIMO_ERROR_NO_APPLICATION = -6  /* fonts need the host's application object */
};

/*
 * Height in pixels of the laid-out text. The font size is in points on the
 * card's 96 dots-per-inch raster. Returns 0 for a missing text or font name,
 * an empty text or a size below 1.
 */
TESSIMO_API int GetHeightOSDTextRmOSDEx_Mult(int channel, const char *text, const char *fontName, int fontSize);

/* Adds a picture item at x, y. Items stay until DelImageItems_Mult. */
TESSIMO_API int AddImageItemsRmOSD_Mult(int channel, int x, int y, const char *bitmapFile);

/* Removes all the channel's picture items. */
TESSIMO_API int DelImageItems_Mult(int channel, int reserved);

/*
 * Loads the channel's logo picture. A failed load leaves the channel without a
 * logo. A channel starts with no logo, placed at 0, 0 and shown.
 */
TESSIMO_API int LoadImageFileRmOSD_Mult(int channel, const char *file, int mode);

/* Places the logo; visible is -1 (shown) or 0 (hidden), any non-zero value shows it. */
TESSIMO_API int SetImagePropertyRmOSD_Mult(int channel, int x, int y, int reserved, int alpha, int visible);

TESSIMO_API void FreeRmOSD_Mult(void);

/* What a channel's card carries. Out-pointers may be null. */
TESSIMO_API int GetImageItemCountRmOSD_Mult(int channel);
TESSIMO_API int GetImageItemRmOSD_Mult(int channel, int index, int *x, int *y, int *width, int *height);
/* width and height are 0 while no logo is loaded; visible comes back as 1 or 0. */
TESSIMO_API int GetLogoStateRmOSD_Mult(int channel, int *x, int *y, int *width, int *height, int *visible);

#ifdef __cplusplus
}
#endif

#endif
