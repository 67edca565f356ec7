#pragma once
// cPal8bpp: the palette of an 8-bit picture. A table of 256 entries (blue, green, red,
// reserved) of which the first Entries are in use, and a GDI palette made from them that
// answers nearest-colour queries. It fills itself with a fixed palette (grey levels, EGA,
// halftone cube, web-safe) or with an octree palette of a 32-bit picture (CreateOptimal).
#include "platform/gdi/gdi.h"
#include "platform/runtime/VbTypes.h"

#include <array>
#include <cstdint>
#include <vector>

class cDib;

class cPal8bpp {
public:
    cPal8bpp() = default;
    ~cPal8bpp();
    cPal8bpp(const cPal8bpp&) = delete;
    cPal8bpp& operator=(const cPal8bpp&) = delete;

    // A new table of 256 zero entries; Entries = InitialEntries; no GDI palette.
    void Initialize(vb::Integer InitialEntries);
    void BuildLogicalPalette();
    void Destroy();
    // 4 bytes an entry; the number of entries is the size / 4, a remainder is dropped.
    // More than 256 entries raise error 9.
    void SetPalette(const std::vector<vb::Byte>& Palette);
    void GetPalette(std::vector<vb::Byte>& Palette) const;
    void ClosestColor(vb::Byte r, vb::Byte G, vb::Byte B, vb::Byte& cR, vb::Byte& cG, vb::Byte& cb) const;
    void ClosestIndex(vb::Byte r, vb::Byte G, vb::Byte B, vb::Byte& Index) const;
    bool IsGreyScale() const;
    void CreateGreyScale(vb::Long GreyLevels);
    void CreateEGA();
    void CreateHalftone(vb::Long HalftoneLevels);
    void CreateWebsafe();
    // The octree palette of a 32-bit picture: at most nColors entries (up to 8 when nColors is
    // below 8). A picture of another depth leaves the palette as it was.
    void CreateOptimal(const cDib& oDIB32, vb::Long nColors, vb::Long nLevels, vb::Single RWeight,
                       vb::Single GWeight, vb::Single BWeight);

    // Entry 0 of the table; 1024 bytes may be read from it. Error 9 without a table.
    const vb::Byte* lpPalette() const;
    HPALETTE hPal() const { return hPal_; }
    vb::Integer Entries() const { return entries_; }
    // Changes only the count; a count outside 0 to 256 raises error 9.
    void setEntries(vb::Integer New_val);
    vb::Byte rgbR(vb::Byte PalEntry) const { return at(PalEntry)[2]; }
    vb::Byte rgbG(vb::Byte PalEntry) const { return at(PalEntry)[1]; }
    vb::Byte rgbB(vb::Byte PalEntry) const { return at(PalEntry)[0]; }
    void setRgbR(vb::Byte PalEntry, vb::Byte New_val) { at(PalEntry)[2] = New_val; }
    void setRgbG(vb::Byte PalEntry, vb::Byte New_val) { at(PalEntry)[1] = New_val; }
    void setRgbB(vb::Byte PalEntry, vb::Byte New_val) { at(PalEntry)[0] = New_val; }

    // The node table of the last CreateOptimal (node 1 is the root; index 0 is unused).
    vb::Long octreeTableSize() const { return static_cast<vb::Long>(nodes_.size()) - 1; }

private:
    struct OctNode {
        bool Leaf = false;
        bool Listed = false;
        vb::Long SumRed = 0, SumGreen = 0, SumBlue = 0, Count = 0;
        std::array<vb::Long, 8> Child{};
        vb::Long Next = 0;
    };

    void AddColour(vb::Long node, vb::Long level, vb::Byte rMin, vb::Byte rMax, vb::Byte gMin, vb::Byte gMax,
                   vb::Byte bMin, vb::Byte bMax, vb::Byte red, vb::Byte green, vb::Byte blue);
    bool ReduceTree();
    void FreeNode(vb::Long node);
    vb::Long GetNode();
    void SetDarkEGA(int start);
    void SetLightEGA(int start);
    void MakePalette();
    void setEntry(int i, int r, int g, int b);
    vb::Byte* at(int entry) const;

    std::vector<vb::Byte> table_; // 1024 bytes while it exists
    vb::Integer entries_ = 0;
    HPALETTE hPal_ = nullptr;

    std::vector<OctNode> nodes_; // index 0 unused
    vb::Long nodeCount_ = 0, freeHead_ = 0, leafCount_ = 0;
    std::array<vb::Long, 8> reducible_{};
    vb::Byte levels_ = 0;
    vb::Single rWeight_ = 1, gWeight_ = 1, bWeight_ = 1;
};
