// Writes the libEMF fixture of LibEmfFixture.h to the path given.
#include <libEMF/emf.h>

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const RECT frame = {0, 0, 2646, 2117}; // 0.01 mm
    HDC dc = CreateEnhMetaFileA(0, argv[1], &frame, "Grabbo test");
    if (!dc) return 1;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, red);
    Rectangle(dc, 10, 10, 50, 40);
    SelectObject(dc, blue);
    Rectangle(dc, 60, 20, 90, 70);
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    if (!mf) return 1;
    DeleteEnhMetaFile(mf);
    return 0;
}
