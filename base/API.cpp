#include "base/API.h"

#include "platform/desktop/Desktop.h"
#include "platform/forms/Handles.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/GdiUser.h"
#include "platform/gdi/MsImg.h"
#include "platform/shell/Shell.h"

#include <algorithm>

namespace API {
namespace {

struct Texture {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
    ~Texture() { release(); }
    void release()
    {
        if (dc) {
            SelectObject(dc, old);
            DeleteDC(dc);
        }
        if (bmp) DeleteObject(bmp);
        dc = nullptr;
        bmp = nullptr;
    }
};

Texture& texture()
{
    static Texture t;
    return t;
}

} // namespace

void DrawEdgeRect(HDC hdc, vb::Long edge, vb::Long flags, vb::Long left, vb::Long top, vb::Long bottom, vb::Long right)
{
    RECT rc{left, top, right, bottom};
    if (left == -1) {
        RECT w{};
        GetWindowRect(WindowFromDC(hdc), &w);
        rc = RECT{0, 0, w.right - w.left, w.bottom - w.top};
    }
    DrawEdge(hdc, &rc, static_cast<UINT>(edge), static_cast<UINT>(flags));
}

void SetTopMost(HWND hwnd, vb::Integer onTop) { desktop::SetTopMost(hwnd, onTop != 0); }

void AlphaBlendPic(HDC dst, vb::Long x, vb::Long y, vb::Long w, vb::Long h, HDC src, vb::Long sx, vb::Long sy,
                   vb::Long sw, vb::Long sh, vb::Long alpha)
{
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(std::clamp<vb::Long>(alpha, 0, 255)), 0};
    AlphaBlend(dst, x, y, w, h, src, sx, sy, sw, sh, blend);
}

void TransparentPic(HDC dst, vb::Long x, vb::Long y, vb::Long w, vb::Long h, HDC src, vb::Long sx, vb::Long sy,
                    vb::Long sw, vb::Long sh, vb::Long keyColor)
{
    TransparentBlt(dst, x, y, w, h, src, sx, sy, sw, sh, static_cast<UINT>(keyColor));
}

void ShellOpen(const QString& file, vb::Integer showCmd)
{
    (void)showCmd;
    shell::ShellOpen(file);
}

void ForceForeground(HWND hwnd) { desktop::ForceForeground(hwnd); }

void PaintBack(forms::DrawSurface& target)
{
    RECT rc{};
    GetClientRect(target.hWnd(), &rc);
    target.setAutoRedraw(true);
    HDC dst = target.hDC();
    HDC src = texture().dc;
    // 16-bit counters in the original; client areas stay far below their range.
    for (int y = 0; y <= rc.bottom + 1; y += 47)
        for (int x = 0; x <= rc.right + 1; x += 99) BitBlt(dst, x, y, 160, 160, src, 0, 0, SRCCOPY);
    target.Refresh();
}

void SetBackTexture(HDC src, int w, int h)
{
    Texture& t = texture();
    t.release();
    if (w <= 0 || h <= 0) return;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h; // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    t.bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!t.bmp) return;
    t.dc = CreateCompatibleDC(nullptr);
    t.old = SelectObject(t.dc, t.bmp);
    BitBlt(t.dc, 0, 0, w, h, src, 0, 0, SRCCOPY);
}

HDC BackTextureDC() { return texture().dc; }

vb::Long VirtScreenWidth(vb::Integer inTwips)
{
    const RECT r = desktop::VirtualScreen();
    const vb::Long w = r.right - r.left;
    return inTwips > 0 ? w * forms::Screen::TwipsPerPixelX : w;
}

vb::Long VirtScreenHeight(vb::Integer inTwips)
{
    const RECT r = desktop::VirtualScreen();
    const vb::Long h = r.bottom - r.top;
    return inTwips > 0 ? h * forms::Screen::TwipsPerPixelY : h;
}

} // namespace API
