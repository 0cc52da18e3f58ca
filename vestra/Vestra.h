#ifndef VESTRA_H
#define VESTRA_H

/*
 * Overlay windows over one video output window of the host: a crawl window
 * with one line of text scrolling right to left, and an overlay window with a
 * logo, a clock text, a corner text, up to ten free texts and two pictures.
 *
 * Window handles are native window ids (QWidget::winId()) of the host's
 * windows in this process. Coordinates are pixels from the top-left corner of
 * the output window; colours are 0x00BBGGRR; font sizes are points. Wide
 * strings are zero-terminated UTF-16, ANSI strings zero-terminated GBK. Every
 * string is copied. All calls belong to the host's interface thread.
 *
 * The declarations follow the library's ordinal order.
 */

#include <stdint.h>

#if defined(VESTRA_BUILDING)
#define VESTRA_API __attribute__((visibility("default")))
#else
#define VESTRA_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uintptr_t VestraWindow;
typedef uint16_t VestraWideChar;

/*  1 */ VESTRA_API int SetScrollFontPropertyRm(int crawl, const char *fontName, int size, uint32_t colour, int reserved);
/*  2 */ VESTRA_API int AddOsdImageItemsRmOSDRm(int x, int y, const VestraWideChar *fileName);
/*  3 */ VESTRA_API int SetScrollTextTopDistance(int distance);
/*  4 */ VESTRA_API int UpdateCornerRmOSDRm(int x, int y, int size, const VestraWideChar *text, const char *fontName,
                                            uint32_t colour, int reserved);
/*  5 */ VESTRA_API int UpdateTimeRmOSDRm(int x, int y, int size, const VestraWideChar *text, const char *fontName,
                                          uint32_t colour, int reserved);
/*  6 */ VESTRA_API int LoadLogoFileOSDRm(int x, int y, int width, int height, const char *fileName);
/*  7 */ VESTRA_API int LoadLogoBitMapOSDRm(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j);
/*  8 */ VESTRA_API int UpdateBufferRmOSDRm(void);
/*  9 */ VESTRA_API int ClearBufferRmOSDRm(void);
/* 10 */ VESTRA_API int AddOsdImageItemsRmOSDRmEx(int x, int y, int width, int height, const VestraWideChar *fileName);
/* 11 */ VESTRA_API int AddOsdTextItemsRmOSDRm(int x, int y, int size, const VestraWideChar *text, const char *fontName,
                                               uint32_t colour, int extra);
/* 12 */ VESTRA_API int SetScrollTextOSDRm(int crawl, const VestraWideChar *text, int passes, int speed);
/* 13 */ VESTRA_API void SetHandleOSDRm(VestraWindow output);
/* 14 */ VESTRA_API void SetScrollHandleOSDRm(VestraWindow window);
/* 15 */ VESTRA_API int GetisScrollOSDRm(int crawl);
/* 16 */ VESTRA_API void SetScrollBackColor(uint32_t colour);
/* 17 */ VESTRA_API int SetScrollTextOSDRmAnsi(int crawl, const char *text, int passes, int speed);
/* 18 */ VESTRA_API void SetFormVisibleOSDRm(int visible);
/* 19 */ VESTRA_API void SetFullScreenOSDRm(int fullScreen);
/* 20 */ VESTRA_API int FreeOSDRm(void);
/* 21 */ VESTRA_API int InitOSDRm(VestraWindow host, int reserved, int createCrawl, int createOverlay);

#ifdef __cplusplus
}
#endif

#endif
