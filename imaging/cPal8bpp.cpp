/*
 * Keeps a 1024-byte colour table, the count of entries in use and a GDI palette built from both.
 * The fixed-palette creators and CreateOptimal fill the table through setEntry and end in
 * MakePalette; the two nearest-colour queries ask the GDI palette, so they fail until it exists.
 * SetPalette, setEntries and the rgb setters change only the table or count, and
 * BuildLogicalPalette must follow before queries see the change. CreateOptimal feeds each pixel to
 * an octree held in one vector, where nodes refer to each other by index and 0 means none.
 */
#include "imaging/cPal8bpp.h"

#include "imaging/cDib.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/RuntimeError.h"

#include <cmath>
#include <cstring>

namespace {
constexpr int kTableBytes = 1024;
const char* const kSource = "cPal8bpp";

// Adds in place and raises error 6 on overflow, so a colour sum or pixel count cannot wrap and
// give a false average.
void addChecked(vb::Long& sum, vb::Long value)
{
    if (__builtin_add_overflow(sum, value, &sum))
        vb::Raise(6, kSource);
}
} // namespace

cPal8bpp::~cPal8bpp()
{
    Destroy();
}

// The bound is the table's 256 entries, not entries_. Creators rely on this: they write entries
// while the count is still 0 and set it afterwards. An empty table means no palette and raises
// error 9.
vb::Byte* cPal8bpp::at(int entry) const
{
    if (table_.empty() || entry < 0 || entry > 255)
        vb::Raise(9, kSource);
    return const_cast<vb::Byte*>(table_.data()) + entry * 4;
}

void cPal8bpp::Initialize(vb::Integer InitialEntries)
{
    if (InitialEntries < 0 || InitialEntries > 256)
        vb::Raise(9, kSource);
    Destroy();
    entries_ = InitialEntries;
    table_.assign(kTableBytes, 0);
}

void cPal8bpp::BuildLogicalPalette()
{
    MakePalette();
}

void cPal8bpp::Destroy()
{
    entries_ = 0;
    table_.clear();
    table_.shrink_to_fit();
    if (hPal_) {
        DeleteObject(hPal_);
        hPal_ = nullptr;
    }
}

// The size is tested before Initialize, so an oversized array leaves the present palette
// untouched. Initialize also drops the GDI palette, and none is made here.
void cPal8bpp::SetPalette(const std::vector<vb::Byte>& Palette)
{
    const size_t n = Palette.size() / 4;
    if (n > 256)
        vb::Raise(9, kSource);
    Initialize(static_cast<vb::Integer>(n));
    if (n)
        std::memcpy(table_.data(), Palette.data(), n * 4);
}

void cPal8bpp::GetPalette(std::vector<vb::Byte>& Palette) const
{
    if (table_.empty())
        vb::Raise(9, kSource);
    Palette.assign(table_.begin(), table_.begin() + entries_ * 4);
}

void cPal8bpp::ClosestIndex(vb::Byte r, vb::Byte G, vb::Byte B, vb::Byte& Index) const
{
    // The GDI palette holds each entry with red and blue exchanged, so the query is too.
    const UINT i = hPal_ ? GetNearestPaletteIndex(hPal_, RGB(B, G, r)) : CLR_INVALID;
    // CLR_INVALID is far above 255, so this one test covers both a missing palette and a failed
    // query.
    if (i > 255)
        vb::Raise(6, kSource);
    Index = static_cast<vb::Byte>(i);
}

void cPal8bpp::ClosestColor(vb::Byte r, vb::Byte G, vb::Byte B, vb::Byte& cR, vb::Byte& cG, vb::Byte& cb) const
{
    const UINT i = hPal_ ? GetNearestPaletteIndex(hPal_, RGB(B, G, r)) : CLR_INVALID;
    if (i > 255)
        vb::Raise(9, kSource);
    const vb::Byte* e = at(static_cast<int>(i));
    cR = e[2];
    cG = e[1];
    cb = e[0];
}

bool cPal8bpp::IsGreyScale() const
{
    if (entries_ <= 0 || table_.empty())
        return false;
    for (int i = 0; i < entries_; ++i) {
        const vb::Byte* e = at(i);
        if (e[0] != e[1] || e[1] != e[2])
            return false;
    }
    return true;
}

void cPal8bpp::setEntry(int i, int r, int g, int b)
{
    vb::Byte* e = at(i);
    e[0] = static_cast<vb::Byte>(b);
    e[1] = static_cast<vb::Byte>(g);
    e[2] = static_cast<vb::Byte>(r);
    e[3] = 0;
}

// Accepts 0, 1 or 2 for 2, 16 or 256 greys. The steps make the last entry white: 15 * 17 = 255.
// Another value raises error 11 when the old palette is already gone.
void cPal8bpp::CreateGreyScale(vb::Long GreyLevels)
{
    Initialize(0);
    int count = 0, step = 0;
    switch (GreyLevels) {
    case 0: count = 2; step = 255; break;
    case 1: count = 16; step = 17; break;
    case 2: count = 256; step = 1; break;
    default: vb::Raise(11, kSource);
    }
    for (int i = 0; i < count; ++i)
        setEntry(i, i * step, i * step, i * step);
    entries_ = static_cast<vb::Integer>(count);
    MakePalette();
}

void cPal8bpp::SetDarkEGA(int start)
{
    static const int c[8][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192}};
    for (int i = 0; i < 8; ++i)
        setEntry(start + i, c[i][0], c[i][1], c[i][2]);
}

void cPal8bpp::SetLightEGA(int start)
{
    static const int c[8][3] = {{128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (int i = 0; i < 8; ++i)
        setEntry(start + i, c[i][0], c[i][1], c[i][2]);
}

void cPal8bpp::CreateEGA()
{
    Initialize(16);
    SetDarkEGA(0);
    SetLightEGA(8);
    MakePalette();
}

void cPal8bpp::CreateHalftone(vb::Long HalftoneLevels)
{
    static const int steps[5] = {256, 128, 85, 64, 51};
    if (HalftoneLevels < 0 || HalftoneLevels > 4) {
        // No cube: black goes into entry after entry until the table ends.
        if (!table_.empty())
            std::memset(table_.data(), 0, kTableBytes);
        vb::Raise(9, kSource);
    }
    const int step = steps[HalftoneLevels];
    // The five steps give 2, 3, 4, 5 and 6 levels per channel, so cubes of 8, 27, 64, 125 and 216
    // entries. Step 64 gives 0, 64, 128, 192 and 256, the last cut to 255 by level().
    const int levels = 256 / step + 1;
    Initialize(static_cast<vb::Integer>(levels * levels * levels));
    auto level = [step](int k) { return std::min(k * step, 255); };
    for (int b = 0; b < levels; ++b)
        for (int g = 0; g < levels; ++g)
            for (int r = 0; r < levels; ++r)
                setEntry(b * levels * levels + g * levels + r, level(r), level(g), level(b));
    MakePalette();
}

// The 216 cube colours less 8 corners fill entries 8 to 215. The greys 8 to 248 take 217 to 247,
// between the cube and the light EGA colours; entry 216 keeps its zeros.
void cPal8bpp::CreateWebsafe()
{
    Initialize(256);
    SetDarkEGA(0);
    SetLightEGA(248);
    int i = 8;
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r) {
                const int full = (r == 5) + (g == 5) + (b == 5);
                const int zero = (r == 0) + (g == 0) + (b == 0);
                if (full + zero == 3)
                    continue; // a corner of the cube: the EGA entries hold it
                setEntry(i++, r * 51, g * 51, b * 51);
            }
    for (int k = 0; k <= 30; ++k)
        setEntry(217 + k, 8 + 8 * k, 8 + 8 * k, 8 + 8 * k);
    MakePalette();
}

const vb::Byte* cPal8bpp::lpPalette() const
{
    return at(0);
}

void cPal8bpp::setEntries(vb::Integer New_val)
{
    if (New_val < 0 || New_val > 256)
        vb::Raise(9, kSource);
    entries_ = New_val;
}

void cPal8bpp::MakePalette()
{
    if (hPal_) {
        DeleteObject(hPal_);
        hPal_ = nullptr;
    }
    const vb::Byte* t = at(0);
    // MakePalette copies all 1024 bytes whatever the count, so the buffer has room for 256
    // entries; palNumEntries tells GDI how many to use.
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(entries_);
    // The slots take the table's bytes as they stand: blue in the red field, red in the blue.
    std::memcpy(lp->palPalEntry, t, kTableBytes);
    hPal_ = CreatePalette(lp);
}

// ---- the octree -------------------------------------------------------------------------

void cPal8bpp::CreateOptimal(const cDib& oDIB32, vb::Long nColors, vb::Long nLevels, vb::Single RWeight,
                             vb::Single GWeight, vb::Single BWeight)
{
    if (oDIB32.bpp() != 32)
        return;
    const vb::Byte levels = vb::CByte(static_cast<double>(nLevels));
    rWeight_ = RWeight;
    gWeight_ = GWeight;
    bWeight_ = BWeight;
    // Only tree state changes until Initialize below, so an error while pixels are added leaves
    // the old table and GDI palette in place.
    nodes_.assign(51, OctNode{});
    reducible_.fill(0);
    levels_ = levels;
    nodeCount_ = 1;
    freeHead_ = 0;
    leafCount_ = 0;

    const vb::Long w = oDIB32.Width(), h = oDIB32.Height();
    const uint8_t* bits = oDIB32.lpBits();
    const vb::Long stride = oDIB32.BytesPerScanline();
    for (vb::Long y = 0; y < h; ++y) {
        const uint8_t* row = bits + static_cast<size_t>(y) * stride;
        for (vb::Long x = 0; x < w; ++x) {
            const uint8_t* p = row + x * 4;
            AddColour(1, 1, 0, 255, 0, 255, 0, 255, p[2], p[1], p[0]);
            // One reduction may not lower the count: a node with a single leaf child trades one
            // leaf for another. The loop therefore repeats, and stops when no node is listed. The
            // root is never listed, so up to 8 leaves can remain.
            while (leafCount_ > nColors)
                if (!ReduceTree())
                    break;
        }
    }

    Initialize(0);
    int n = 0;
    for (size_t k = 1; k < nodes_.size(); ++k) {
        const OctNode& node = nodes_[k];
        if (!node.Leaf)
            continue;
        if (n > 255)
            vb::Raise(9, kSource);
        const double c = node.Count;
        setEntry(n++, static_cast<int>(vb::roundHalfEven(node.SumRed / c)),
                 static_cast<int>(vb::roundHalfEven(node.SumGreen / c)),
                 static_cast<int>(vb::roundHalfEven(node.SumBlue / c)));
    }
    entries_ = static_cast<vb::Integer>(n);
    MakePalette();
}

// Walks down from the root, creating missing nodes, until it meets a leaf, and adds the colour
// there. A leaf may lie above the deepest level once ReduceTree has merged a branch.
void cPal8bpp::AddColour(vb::Long node, vb::Long level, vb::Byte rMin, vb::Byte rMax, vb::Byte gMin, vb::Byte gMax,
                         vb::Byte bMin, vb::Byte bMax, vb::Byte red, vb::Byte green, vb::Byte blue)
{
    for (;;) {
        int slot = 0;
        auto split = [](vb::Byte value, vb::Single weight, vb::Byte& lo, vb::Byte& hi) {
            // With range 0 to 255 the middle is 127.5, rounded to 128. At weight 1 a value of 200
            // takes the upper half, 128 to 255, while 128 itself takes the lower. Weights steer
            // only this choice; the sums use the plain channel values.
            const auto mid = static_cast<vb::Byte>(vb::roundHalfEven((lo + hi) / 2.0));
            if (static_cast<vb::Single>(value * weight) > mid) {
                lo = mid;
                return 1;
            }
            hi = mid;
            return 0;
        };
        slot += split(red, rWeight_, rMin, rMax);
        slot += 2 * split(green, gWeight_, gMin, gMax);
        slot += 4 * split(blue, bWeight_, bMin, bMax);

        vb::Long k = nodes_[node].Child[slot];
        if (k == 0) {
            // GetNode may resize nodes_ and move every node, so the parent is reached by index
            // again and references are taken only afterwards.
            k = GetNode();
            nodes_[node].Child[slot] = k;
            OctNode& kn = nodes_[k];
            kn.Next = 0;
            kn.Count = 0;
            kn.SumRed = kn.SumGreen = kn.SumBlue = 0;
            kn.Leaf = (level == levels_);
        }
        OctNode& kn = nodes_[k];
        if (kn.Leaf) {
            if (kn.Count == 0)
                ++leafCount_;
            addChecked(kn.Count, 1);
            addChecked(kn.SumRed, red);
            addChecked(kn.SumGreen, green);
            addChecked(kn.SumBlue, blue);
            return;
        }
        // Each inner node joins its level's list once, at its first visit; listing it twice would
        // corrupt the chain.
        if (!kn.Listed) {
            if (level < 1 || level > 8)
                vb::Raise(9, kSource);
            kn.Next = reducible_[level - 1];
            reducible_[level - 1] = k;
            kn.Listed = true;
        }
        node = k;
        ++level;
    }
}

// Merges the children of one inner node into it, taking the deepest level that has a listed node.
// No inner node lies below that level, so all the children are leaves and their sums are complete.
bool cPal8bpp::ReduceTree()
{
    if (levels_ < 1 || levels_ > 8)
        vb::Raise(9, kSource);
    int lv = levels_;
    while (lv >= 1 && reducible_[lv - 1] == 0)
        --lv;
    if (lv < 1)
        return false;
    const vb::Long n = reducible_[lv - 1];
    reducible_[lv - 1] = nodes_[n].Next;
    vb::Long sr = 0, sg = 0, sb = 0, cnt = 0;
    for (int slot = 0; slot < 8; ++slot) {
        const vb::Long k = nodes_[n].Child[slot];
        if (!k)
            continue;
        addChecked(sr, nodes_[k].SumRed);
        addChecked(sg, nodes_[k].SumGreen);
        addChecked(sb, nodes_[k].SumBlue);
        addChecked(cnt, nodes_[k].Count);
        FreeNode(k);
        --leafCount_;
        nodes_[n].Child[slot] = 0;
    }
    ++leafCount_;
    OctNode& nn = nodes_[n];
    nn.Leaf = true;
    nn.Count = cnt;
    nn.SumRed = sr;
    nn.SumGreen = sg;
    nn.SumBlue = sb;
    return true;
}

// Next links the free list here and the reducible list elsewhere; a freed node is a leaf, already
// off the latter. Clearing Leaf keeps it out of the final palette scan.
void cPal8bpp::FreeNode(vb::Long node)
{
    OctNode& n = nodes_[node];
    n.Next = freeHead_;
    freeHead_ = node;
    n.Leaf = false;
    n.Listed = false;
    --nodeCount_;
}

vb::Long cPal8bpp::GetNode()
{
    ++nodeCount_;
    // With no free node, indexes 1 to nodeCount_ - 1 are all in use, so the new count is itself
    // the next index. Growth is about a tenth: at 51 nodes, 56.1 rounds to 56, plus the unused
    // slot 0.
    if (freeHead_ == 0) {
        const vb::Long last = static_cast<vb::Long>(nodes_.size()) - 1;
        if (nodeCount_ > last)
            nodes_.resize(static_cast<size_t>(vb::roundHalfEven(nodeCount_ * 1.1)) + 1);
        return nodeCount_;
    }
    const vb::Long k = freeHead_;
    freeHead_ = nodes_[k].Next;
    // A reused node still holds its old child links; AddColour resets the other fields but not
    // these.
    nodes_[k].Child.fill(0);
    return k;
}
