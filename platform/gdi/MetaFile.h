#pragma once
// Metafiles: Windows metafiles (WMF) and enhanced metafiles (EMF) as objects of the drawing
// layer, played onto a device context with the layer's own drawing calls. The bits are kept
// as given; every record is checked against the file as it is played: an unknown record is
// skipped, a record whose size or inner offsets do not fit ends the play, and what was drawn
// before stays.
#include "platform/gdi/gdi.h"

extern "C" {

typedef HGDIOBJ HMETAFILE;
typedef HGDIOBJ HENHMETAFILE;

// The header of an enhanced metafile (its first record), as stored.
struct ENHMETAHEADER {
    DWORD iType;          // 1
    DWORD nSize;          // the header record's size
    RECT rclBounds;       // inclusive bounds of the drawing, reference-device pixels
    RECT rclFrame;        // inclusive frame of the picture, 0.01 mm
    DWORD dSignature;     // " EMF"
    DWORD nVersion;
    DWORD nBytes;
    DWORD nRecords;
    WORD nHandles;
    WORD sReserved;
    DWORD nDescription;
    DWORD offDescription;
    DWORD nPalEntries;
    SIZE szlDevice;       // the reference device in pixels
    SIZE szlMillimeters;  // and in millimetres
};
constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520;

// A Windows metafile from its bits (the 18-byte header and the records; a placeable header in
// front of them is the caller's). Null when the bits are not a metafile header.
HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data);
UINT GetMetaFileBitsEx(HMETAFILE mf, UINT size, void* data);
BOOL DeleteMetaFile(HMETAFILE mf);
// Plays the records onto the context in its present state (map mode, window and viewport);
// the context's state comes back afterwards. FALSE when a record ended the play early.
BOOL PlayMetaFile(HDC dc, HMETAFILE mf);

// An enhanced metafile from its bits; null unless they start with a header record.
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data);
UINT GetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* data);
UINT GetEnhMetaFileHeader(HENHMETAFILE emf, UINT size, ENHMETAHEADER* header);
BOOL DeleteEnhMetaFile(HENHMETAFILE emf);
// Plays the picture so that its frame fills `rc` (logical coordinates of the context); the
// context's state comes back afterwards. FALSE when a record ended the play early.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE emf, const RECT* rc);

} // extern "C"
