// Writes the libEMF fixture of LibEmfFixture.h to the path given.
#include <libEMF/emf.h>

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const RECT frame = {0, 0, 2646, 2117}; // 0.01 mm
    // The description is the program's name and the picture's title, each ended by a NUL,
    // and one more NUL after them: libEMF reads up to the double NUL.
    HDC dc = CreateEnhMetaFileA(0, argv[1], &frame, "Grabbo\0test\0");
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
