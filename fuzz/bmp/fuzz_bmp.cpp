// The BMP reader of LoadImage on any bytes; a picture that loads is drawn into a 32-bpp
// bitmap and read back at 8 bits.
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiUser.h"

#include <cstdlib>
#include <vector>

// Input the loader refuses ends the run quietly, while a bitmap it returns must report a positive
// size or the process aborts. The blit and the 8-bit read-back are only exercised; their results
// are not compared.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HBITMAP b = gdi::loadBmpBytes(data, size);
    if (!b)
        return 0;
    BITMAP bm{};
    if (GetObjectA(b, sizeof bm, &bm) != sizeof bm || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        std::abort();
    HDC src = CreateCompatibleDC(nullptr);
    HDC dst = CreateCompatibleDC(nullptr);
    HBITMAP out = gdi::createBitmap(bm.bmWidth, bm.bmHeight, 32, false);
    HGDIOBJ o1 = SelectObject(src, b);
    HGDIOBJ o2 = SelectObject(dst, out);
    BitBlt(dst, 0, 0, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
    // The colour table of an 8-bit read is written behind the header, so 256 four-byte entries
    // need room.
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * 4);
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader = BITMAPINFOHEADER{40, bm.bmWidth, -bm.bmHeight, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    // Rows are padded to four bytes: a width of 5 takes 8.
    std::vector<uint8_t> rows(size_t((bm.bmWidth + 3) & ~3) * size_t(bm.bmHeight));
    GetDIBits(dst, out, 0, UINT(bm.bmHeight), rows.data(), bi, DIB_RGB_COLORS);
    // The first bitmaps go back before the deletes, since a bitmap still selected into a context
    // cannot be deleted.
    SelectObject(src, o1);
    SelectObject(dst, o2);
    DeleteDC(src);
    DeleteDC(dst);
    DeleteObject(out);
    DeleteObject(b);
    return 0;
}
