// The five filters, pixel by pixel, against models written here from their formulas: each
// model runs its own loops over an array (the last column and row lie outside the picture,
// read as CLR_INVALID and never written), rounds halves to even, and blends as
// (s·a + d·(255 − a) + 127) / 255. The fixtures are small pictures of distinct colours in a
// memory context, as the host's copy is; the random source and the clock are scripted.
#include "platform/gdi/gdi.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/Random.h"
#include "plugins/Blurmix/BlurmixFilter.h"
#include "plugins/Button/ButtonFilter.h"
#include "plugins/Colors/ColorsFilter.h"
#include "plugins/Diagblur/DiagblurFilter.h"
#include "plugins/Diffuse/DiffuseFilter.h"
#include "plugins/frame/Pixels.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <vector>

namespace {

// ---- pictures ------------------------------------------------------------------------------

struct Picture {
    int w = 0, h = 0;
    std::vector<COLORREF> px;
    // Outside the picture this answers as GetPixel does, so the models can run their loops one
    // column and one row too far without a check of their own.
    COLORREF at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? px[size_t(y * w + x)] : CLR_INVALID; }
    void set(int x, int y, COLORREF c)
    {
        // A colour with anything in its top byte is dropped as well. Diffuse needs this: it may
        // move the CLR_INVALID read from outside onto a place inside the picture, and that must
        // leave the pixel as it was.
        if (x >= 0 && y >= 0 && x < w && y < h && !(c & 0xFF000000u)) px[size_t(y * w + x)] = c;
    }
    bool operator==(const Picture& o) const { return w == o.w && h == o.h && px == o.px; }
};

std::ostream& operator<<(std::ostream& os, const Picture& p)
{
    // Used by gtest when two pictures differ. The numbers are in COLORREF order, blue, green, red,
    // so RGB(1, 2, 3) prints as 30201. The stream is set back to decimal at the end.
    for (int y = 0; y < p.h; ++y) {
        os << "\n";
        for (int x = 0; x < p.w; ++x) os << std::hex << p.at(x, y) << " ";
    }
    return os << std::dec;
}

// w x h distinct colours.
Picture distinct(int w, int h)
{
    // Red depends on the column alone and green on the row alone, and for 7 x 6 both stay within a
    // byte: red goes up to 13 + 31·6 = 199 and green down to 200 − 29·5 = 55. A pixel taken from a
    // wrong place is therefore seen.
    Picture p{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.px.push_back(RGB(13 + 31 * x, 200 - 29 * y, (37 * x + 53 * y) % 256));
    return p;
}

Picture uniform(int w, int h, COLORREF c) { return Picture{w, h, std::vector<COLORREF>(size_t(w * h), c)}; }

// A memory context holding a picture, compatible with the screen as the host's copy is.
class Context {
public:
    explicit Context(const Picture& p) : w_(p.w), h_(p.h)
    {
        HDC screen = GetDC(0);
        dc_ = CreateCompatibleDC(screen);
        bmp_ = CreateCompatibleBitmap(screen, p.w, p.h);
        ReleaseDC(0, screen);
        old_ = SelectObject(dc_, bmp_);
        // The bitmap has to be selected before this loop, since SetPixel draws on whatever bitmap
        // the context holds.
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) SetPixel(dc_, x, y, p.at(x, y));
    }
    ~Context()
    {
        // The bitmap is released from the context before it is deleted, and the context goes last.
        SelectObject(dc_, old_);
        DeleteObject(bmp_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    Picture picture() const
    {
        // Pixels are read row by row, the order in which Picture stores them. The mask leaves the
        // 24 colour bits, so the result can be compared directly with pictures built from RGB().
        Picture p{w_, h_, {}};
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) p.px.push_back(GetPixel(dc_, x, y) & 0xFFFFFF);
        return p;
    }

private:
    int w_, h_;
    HDC dc_;
    HBITMAP bmp_;
    HGDIOBJ old_;
};

// ---- the shared rules, as the models apply them ------------------------------------------

struct RGBc {
    // The channels are signed and not bytes because the split of CLR_INVALID has a negative red,
    // and a scaled channel can pass 255 before it is limited.
    int r, g, b;
};
// The signed split: CLR_INVALID gives red -1, green 0, blue 0.
RGBc splitOf(COLORREF c)
{
    // CLR_INVALID becomes -1 as a signed number. Division truncates towards zero, so -1 % 256 is
    // -1 while -1 / 256 and -1 / 65536 are 0.
    const int32_t v = int32_t(c);
    return {v % 256, (v / 256) % 256, v / 65536};
}
int clampRound(double v)
{
    // Rounding comes before limiting: 2.5 gives 2, 83.5 gives 84, 256 gives 255 and -1 gives 0.
    const double r = std::nearbyint(v); // the default rounding mode: halves to even
    return r > 255 ? 255 : (r < 0 ? 0 : int(r));
}
// The reverse of splitOf for channels from 0 to 255. A value outside that range would spill into
// its neighbour, so callers limit the channels first.
COLORREF combine(int r, int g, int b) { return COLORREF(r + 256 * g + 65536 * b); }

// Adding 127 before the division rounds to the nearest whole number. An opacity of 255 gives
// exactly s and 0 gives exactly d; s = 255 over d = 0 at 128 gives 32767 / 255 = 128.
int blendChannel(int s, int d, int a) { return (s * a + d * (255 - a) + 127) / 255; }
COLORREF blend(COLORREF s, COLORREF d, int a)
{
    return RGB(blendChannel(GetRValue(s), GetRValue(d), a), blendChannel(GetGValue(s), GetGValue(d), a),
               blendChannel(GetBValue(s), GetBValue(d), a));
}
// Blends `src` shifted by (dx, dy) into `dst`, where the copy reaches.
void blendShifted(Picture& dst, const Picture& src, int dx, int dy, int a)
{
    Picture out = dst;
    for (int y = 0; y < dst.h; ++y)
        for (int x = 0; x < dst.w; ++x) {
            const int sx = x - dx, sy = y - dy;
            // A place the shifted copy does not reach keeps its colour. With dx = 1, column 0
            // would need source column -1 and is left alone.
            if (sx < 0 || sy < 0 || sx >= src.w || sy >= src.h) continue;
            out.px[size_t(y * dst.w + x)] = blend(src.at(sx, sy), dst.at(x, y), a);
        }
    dst = out;
}

// ---- scripted random source and clock -----------------------------------------------------

class Script final : public vb::RandomSource {
public:
    explicit Script(std::vector<float> v) : v_(std::move(v)) {}
    float next() override
    {
        // The list is used in a circle, so it must not be empty. The index itself runs on past the
        // end, which lets drawn() give the total number of draws.
        last_ = v_[i_ % v_.size()];
        ++i_;
        return last_;
    }
    float last() override { return last_; }
    // Seeding is only noted and does not restart the script, so a filter that seeds the generator
    // still gets the numbers from the list in order.
    void seed(double value) override { seeds.push_back(value); }
    size_t drawn() const { return i_; }
    std::vector<double> seeds;

private:
    std::vector<float> v_;
    size_t i_ = 0;
    float last_ = 0;
};

class FixedClock final : public vb::Clock {
public:
    // Diffuse seeds the generator from this time, so its test expects exactly 43210.5 as the seed.
    double secondsSinceMidnight() override { return 43210.5; }
    std::int64_t monotonicMs() override { return 0; }
};

struct Scripted {
    explicit Scripted(std::vector<float> v) : source(std::move(v))
    {
        // The platform gets pointers to members of this object, so it must stay where it is while
        // a filter runs. Only one may be active at a time: the destructor clears the source and
        // the clock and does not bring back earlier ones.
        vb::setRandomSource(&source);
        vb::setClock(&clock);
    }
    ~Scripted()
    {
        vb::setRandomSource(nullptr);
        vb::setClock(nullptr);
    }
    Script source;
    FixedClock clock;
};

struct Captions {
    frame::FilterHooks hooks;
    QStringList seen;
    Captions()
    {
        // The hook keeps a pointer to this object, so a Captions must not be copied or moved and
        // has to outlive the call of the filter.
        hooks.caption = [this](const QString& c) { seen << c; };
    }
};

} // namespace

// ---- Colors --------------------------------------------------------------------------------

namespace {
// The loops include column w and row h. There at() gives CLR_INVALID and set() drops the result,
// so these steps change nothing. Working in place is harmless, because each pixel depends on
// itself alone.
Picture colorsModel(Picture p, int fR, int fG, int fB)
{
    for (int y = 0; y <= p.h; ++y)
        for (int x = 0; x <= p.w; ++x) {
            const RGBc c = splitOf(p.at(x, y));
            p.set(x, y, combine(clampRound(c.r * (fR / 100.0)), clampRound(c.g * (fG / 100.0)), clampRound(c.b * (fB / 100.0))));
        }
    return p;
}
} // namespace

TEST(Colors, ScalesEachChannelByItsPercentage)
{
    Picture edge = distinct(7, 6);
    // The two pixels are picked for the limits below: red 5 and 3 at 50 % fall on halves, green
    // 128 at 200 % passes 255 and 100 does not, and blue stands at either end of its range.
    edge.px[0] = RGB(5, 128, 0);
    edge.px[1] = RGB(3, 100, 255);
    const struct {
        int r, g, b;
    } cases[] = {{100, 100, 100}, {0, 100, 100}, {100, 200, 100}, {50, 100, 100}, {135, 100, 50}, {200, 0, 37}};
    for (const auto& c : cases) {
        Context ctx(edge);
        // The empty braces pass hooks without a caption function, so the filter must work without
        // one.
        colors::Filter(ctx.dc(), 7, 6, c.r, c.g, c.b, {});
        EXPECT_EQ(ctx.picture(), colorsModel(edge, c.r, c.g, c.b)) << c.r << " " << c.g << " " << c.b;
    }
    // The edges, by value.
    {
        Context ctx(edge);
        colors::Filter(ctx.dc(), 7, 6, 100, 100, 100, {});
        EXPECT_EQ(ctx.picture(), edge);
    }
    {
        Context ctx(edge);
        colors::Filter(ctx.dc(), 7, 6, 0, 100, 100, {});
        for (COLORREF c : ctx.picture().px) EXPECT_EQ(GetRValue(c), 0);
    }
    {
        Context ctx(edge);
        colors::Filter(ctx.dc(), 7, 6, 100, 200, 100, {});
        EXPECT_EQ(GetGValue(ctx.picture().at(0, 0)), 255); // 256 is limited
        EXPECT_EQ(GetGValue(ctx.picture().at(1, 0)), 200);
    }
    {
        Context ctx(edge);
        colors::Filter(ctx.dc(), 7, 6, 50, 100, 100, {});
        EXPECT_EQ(GetRValue(ctx.picture().at(0, 0)), 2); // 2.5 to the even 2
        EXPECT_EQ(GetRValue(ctx.picture().at(1, 0)), 2); // 1.5 to the even 2
    }
}

TEST(Colors, CaptionsAfterEachRow)
{
    Context ctx(distinct(1, 3));
    Captions c;
    // The first caption comes before any row, so three rows give four: 0, then 1/3, 2/3 and 3/3.
    colors::Filter(ctx.dc(), 1, 3, 100, 100, 100, c.hooks);
    EXPECT_EQ(c.seen, (QStringList{QStringLiteral("Замена цветов выполнена на 0%"), QStringLiteral("Замена цветов выполнена на 33%"),
                                   QStringLiteral("Замена цветов выполнена на 67%"), QStringLiteral("Замена цветов выполнена на 100%")}));
    Context eight(distinct(1, 8));
    Captions c8;
    // Eight rows are used because an eighth is exact in binary, so 12.5 % and 37.5 % are true
    // halves and go to the even 12 and 38.
    colors::Filter(eight.dc(), 1, 8, 100, 100, 100, c8.hooks);
    ASSERT_EQ(c8.seen.size(), 9);
    EXPECT_EQ(c8.seen[1], QStringLiteral("Замена цветов выполнена на 12%")); // 0.125 to 0.12
    EXPECT_EQ(c8.seen[3], QStringLiteral("Замена цветов выполнена на 38%")); // 0.375 to 0.38
    // 100 x 0.57 is 56.99999999999999 in binary: the text has no stray digits.
    EXPECT_EQ(frame::rowPercent(57, 100), QStringLiteral("57"));
    EXPECT_EQ(frame::rowPercent(50, 100), QStringLiteral("50"));
}

// ---- Button --------------------------------------------------------------------------------

namespace {
// The four bands are worked one after the other on the same picture, so a pixel that lies in two
// of them is scaled twice and rounded in between. Changing the order of the loops would change
// those pixels.
Picture buttonModel(Picture p, int s, int Hjark)
{
    // For Hjark = 50, k is 0.5, and the factors are 1/0.6 for the top, 2 for the left, 0.6 for the
    // bottom and 0.5 for the right.
    const double k = (100 - Hjark) / 100.0;
    const int w = p.w, h = p.h;
    auto scale = [&](int x, int y, double koef) {
        const RGBc c = splitOf(p.at(x, y));
        p.set(x, y, combine(clampRound(c.r * koef), clampRound(c.g * koef), clampRound(c.b * koef)));
    };
    // Row y starts at column y and ends at w - y, so the band narrows as it goes inwards and meets
    // its neighbours along the diagonals.
    for (int y = 0; y <= s; ++y)
        for (int x = y; x <= w - y; ++x) scale(x, y, 1 / (k + 0.1));
    // Starting at x + 1 leaves the diagonal from the top left corner to the top band, so (0, 0) is
    // scaled once.
    for (int x = 0; x <= s; ++x)
        for (int y = x + 1; y <= h - x; ++y) scale(x, y, 1 / k);
    // Row h lies outside the picture, so with s = 1 one row is visibly darkened at the bottom,
    // while the top band covers rows 0 and 1.
    for (int y = h - s; y <= h; ++y)
        for (int x = h - y; x <= w - (h - y); ++x) scale(x, y, k + 0.1);
    // Column w is outside too. With s = 1 column 6 of a 7 x 6 picture is scaled for y = 1 to 4.
    for (int x = w - s; x <= w; ++x)
        for (int y = w - x; y <= h - (w - x) - 1; ++y) scale(x, y, k);
    return p;
}
} // namespace

TEST(Button, TheFourBands)
{
    const Picture fixture = distinct(7, 6);
    // The rows cover the special depths and strengths. With s = 0 only the top row and the left
    // column change. With s = 5 the bands reach past the middle and the innermost loops are empty.
    // With Hjark = 1, k + 0.1 is 1.09, so the top gets slightly darker and the bottom lighter.
    const struct {
        int s, Hjark;
    } cases[] = {{0, 50}, {1, 50}, {2, 50}, {5, 50}, {2, 95}, {2, 1}};
    for (const auto& c : cases) {
        Context ctx(fixture);
        button::Filter(ctx.dc(), 7, 6, c.s, c.Hjark, {});
        EXPECT_EQ(ctx.picture(), buttonModel(fixture, c.s, c.Hjark)) << "s " << c.s << " Hjark " << c.Hjark;
    }
    // A channel of 100 with the default strength, one pixel in each band, and (w - 1, 1) in
    // bands 1 and 4.
    Context grey(uniform(7, 6, RGB(100, 100, 100)));
    // Starting from 100 throughout, each result is simply 100 times the factor of its band,
    // rounded.
    button::Filter(grey.dc(), 7, 6, 1, 50, {});
    const Picture out = grey.picture();
    EXPECT_EQ(GetRValue(out.at(3, 0)), 167); // top: 166.67
    EXPECT_EQ(GetRValue(out.at(0, 3)), 200); // left
    EXPECT_EQ(GetRValue(out.at(3, 5)), 60);  // bottom
    EXPECT_EQ(GetRValue(out.at(6, 3)), 50);  // right
    EXPECT_EQ(GetRValue(out.at(6, 1)), 84);  // 167, then 83.5 to the even 84
    EXPECT_EQ(GetRValue(out.at(3, 3)), 100); // inside
    // Strength 95: the top and left bands nearly white, the right one nearly black.
    Context strong(uniform(7, 6, RGB(30, 30, 30)));
    // Here k is 0.05, so the factors are 1/0.15 = 6.67 for the top, 20 for the left and 0.05 for
    // the right.
    button::Filter(strong.dc(), 7, 6, 1, 95, {});
    EXPECT_EQ(GetRValue(strong.picture().at(3, 0)), 200); // 30 x 6.67
    EXPECT_EQ(GetRValue(strong.picture().at(0, 3)), 255); // 30 x 20, limited
    EXPECT_EQ(GetRValue(strong.picture().at(6, 3)), 2);   // 30 x 0.05 = 1.5 to 2
}

TEST(Button, CaptionsPerBand)
{
    Context ctx(distinct(7, 6));
    Captions c;
    // The bands are counted in steps of depth, 0 to s, whatever the size of the picture: s = 1
    // gives two captions in each of four bands.
    button::Filter(ctx.dc(), 7, 6, 1, 50, c.hooks);
    // Two outer steps per band.
    EXPECT_EQ(c.seen, (QStringList{QStringLiteral("Выполнено на 25%"), QStringLiteral("Выполнено на 25%"),
                                   QStringLiteral("Выполнено на 50%"), QStringLiteral("Выполнено на 50%"),
                                   QStringLiteral("Выполнено на 75%"), QStringLiteral("Выполнено на 75%"),
                                   QStringLiteral("Выполнено на 98%"), QStringLiteral("Выполнено на 98%")}));
}

// ---- Blurmix -------------------------------------------------------------------------------

namespace {
Picture blurmixModel(Picture p, int n, Script& rnd)
{
    // In one pass all six blends read the same unchanged p and pile up in work; only then does
    // work become the source of the next pass. Reading from work directly would blur the blurred
    // picture again within the pass.
    Picture work = p;
    for (int i = 1; i <= n; ++i) {
        for (int j = 0; j <= 5; ++j) {
            // The horizontal offset is drawn before the vertical one, in separate statements,
            // because the filter must use the scripted numbers in the same order. Draws from 0 to
            // 1 map to -1, 0 or 1.
            const int dx = int(std::nearbyint(double(rnd.next()) * 2 - 1));
            const int dy = int(std::nearbyint(double(rnd.next()) * 2 - 1));
            // The opacity falls from 255 for the first blend to 55 for the sixth. The first one
            // replaces the picture wherever its copy reaches.
            blendShifted(work, p, dx, dy, 255 - 40 * j);
        }
        p = work;
    }
    return p;
}
} // namespace

TEST(Blurmix, PassesOfSixShiftedBlends)
{
    // 0.25 and 0.75 give -0.5 and 0.5, both 0; 0.9 gives 1 and 0.1 gives -1.
    const std::vector<float> offsets = {0.25f, 0.75f, 0.9f, 0.1f, 0.5f, 0.9f, 0.1f, 0.9f, 0.75f, 0.1f, 0.6f, 0.3f, 0.95f};
    EXPECT_EQ(blurmix::opacity(0), 255);
    EXPECT_EQ(blurmix::opacity(5), 55);
    for (int n : {0, 1, 2}) {
        const Picture fixture = distinct(7, 6);
        // Model and filter each get a script of their own, so both begin at the first number. A
        // pass takes 12 of the 13 numbers, so the second pass starts with the last one, 0.95, and
        // uses other offsets than the first.
        Script model(offsets);
        const Picture expected = blurmixModel(fixture, n, model);
        Scripted scripted(offsets);
        Context ctx(fixture);
        blurmix::Filter(ctx.dc(), 7, 6, n, {});
        EXPECT_EQ(ctx.picture(), expected) << "n " << n;
        // Six blends with two draws each make 12 per pass, and none are drawn when n is 0.
        EXPECT_EQ(scripted.source.drawn(), size_t(12 * n));
        EXPECT_TRUE(scripted.source.seeds.empty()) << "the filter does not seed the generator";
        if (n == 0) {
            EXPECT_EQ(ctx.picture(), fixture);
        }
    }
    // One colour stays that colour.
    Scripted scripted(offsets);
    // Blending a value with itself gives (255·c + 127) / 255 = c, and places a shifted copy does
    // not reach keep their colour, so rounding must not let the picture drift.
    Context one(uniform(7, 6, RGB(90, 140, 200)));
    blurmix::Filter(one.dc(), 7, 6, 3, {});
    EXPECT_EQ(one.picture(), uniform(7, 6, RGB(90, 140, 200)));
}

TEST(Blurmix, CaptionsPerPass)
{
    // A draw of 0.5 is an offset of 0, so the list needs no other number; this test looks at the
    // captions alone.
    Scripted scripted({0.5f});
    Context ctx(distinct(3, 3));
    Captions c;
    blurmix::Filter(ctx.dc(), 3, 3, 3, c.hooks);
    EXPECT_EQ(c.seen, (QStringList{QStringLiteral("Размытие выполнено на 0%"), QStringLiteral("Размытие выполнено на 33%"),
                                   QStringLiteral("Размытие выполнено на 67%"), QStringLiteral("Размытие выполнено на 100%")}));
    Captions none;
    // Without passes only the caption from before the first pass remains, and the percentage never
    // gets to 100.
    blurmix::Filter(ctx.dc(), 3, 3, 0, none.hooks);
    EXPECT_EQ(none.seen, QStringList{QStringLiteral("Размытие выполнено на 0%")});
}

// ---- Diffuse -------------------------------------------------------------------------------

namespace {
int modelSign(Script& r) { return double(r.next()) + 0.45555 > 1 ? 1 : -1; }
int modelOffset(bool alongX, diffuse::Mode mode, int m, Script& r)
{
    using diffuse::Mode;
    // The sign is drawn before the distance. Sluch draws a sign on both axes, four numbers per
    // pixel. Sverhu draws one for x only and Sprava for y only, three per pixel, with the other
    // axis fixed at +1.
    int s = mode == Mode::Sluch ? modelSign(r) : 0;
    if (alongX) {
        if (mode == Mode::Sverhu) s = modelSign(r);
        if (mode == Mode::Sprava) s = 1;
    } else {
        if (mode == Mode::Sprava) s = modelSign(r);
        else if (mode == Mode::Sverhu) s = 1;
    }
    // The distance is a fraction of m, rounded: with m = 2 a draw of 0.7 gives 1.4 and so 1; with
    // m = 1 a draw of 0.5 goes to the even 0.
    return int(std::nearbyint(double(r.next()) * m * s));
}
Picture diffuseModel(Picture p, int m, diffuse::Mode mode, Script& r)
{
    // The picture is read and written at once, so a colour moved ahead of the scan is picked up
    // and moved again when the scan arrives. The places outside the picture draw their numbers
    // too; leaving them out would shift the script for the rows that follow.
    for (int y = 0; y <= p.h; ++y)
        for (int x = 0; x <= p.w; ++x) {
            const int dx = modelOffset(true, mode, m, r);
            const int dy = modelOffset(false, mode, m, r);
            p.set(x + dx, y + dy, p.at(x, y));
        }
    return p;
}
} // namespace

TEST(Diffuse, ScattersInPlaceInScanOrder)
{
    const std::vector<float> seq = {0.7f, 0.2f, 0.9f, 0.55f, 0.3f, 0.99f, 0.1f, 0.6f, 0.45f, 0.8f, 0.05f, 0.5f, 0.35f};
    for (diffuse::Mode mode : {diffuse::Mode::Sluch, diffuse::Mode::Sverhu, diffuse::Mode::Sprava}) {
        for (int m : {0, 1, 2}) {
            const Picture fixture = distinct(4, 3);
            Script model(seq);
            // The model has to be given its own script before the scripted source is installed for
            // the filter, so that each reads the sequence from the start.
            const Picture expected = diffuseModel(fixture, m, mode, model);
            Scripted scripted(seq);
            Context ctx(fixture);
            diffuse::Filter(ctx.dc(), 4, 3, m, mode, {});
            EXPECT_EQ(ctx.picture(), expected) << "mode " << int(mode) << " m " << m;
            EXPECT_EQ(scripted.source.seeds, std::vector<double>{43210.5}) << "seeded from the timer";
            // With m = 0 each distance is 0, so each pixel is written onto itself, although the
            // numbers are still drawn.
            if (m == 0) {
                EXPECT_EQ(ctx.picture(), fixture);
            }
        }
    }
}

TEST(Diffuse, DirectionsOverManyDraws)
{
    // Every colour tells where it came from; a colour at (x, y) that came from (x0, y0) moved
    // by (x - x0, y - y0).
    const int w = 40, h = 30;
    Picture fixture{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) fixture.px.push_back(RGB(x, y, 7));
    FixedClock clock;
    // Only the clock is fixed here; the numbers come from the platform's own generator, which the
    // filter seeds from this time.
    vb::setClock(&clock);
    for (diffuse::Mode mode : {diffuse::Mode::Sverhu, diffuse::Mode::Sprava}) {
        Context ctx(fixture);
        diffuse::Filter(ctx.dc(), w, h, 3, mode, {});
        const Picture out = ctx.picture();
        int moved = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int x0 = GetRValue(out.at(x, y)), y0 = GetGValue(out.at(x, y));
                // A colour can be moved several times in one scan, but along the fixed axis each
                // move is zero or more, so the sum cannot be negative.
                if (mode == diffuse::Mode::Sverhu) {
                    EXPECT_GE(y, y0) << "moved up to " << x << "," << y;
                } else {
                    EXPECT_GE(x, x0) << "moved left to " << x << "," << y;
                }
                // The comparison adds 1 for each pixel that no longer holds its own colour; more
                // than half of the 1200 must have changed, so the direction checks are not met by
                // a filter that does nothing.
                moved += x != x0 || y != y0;
            }
        EXPECT_GT(moved, w * h / 2);
    }
    // The clock is a local of this test and is taken out while it still exists.
    vb::setClock(nullptr);
    // The sign: +1 in about 45.6 % of the draws.
    int plus = 0;
    for (int i = 0; i < 20000; ++i) plus += diffuse::RndSign() > 0;
    // Over 20000 draws the share of +1 has a standard deviation of about 0.0035, so the allowed
    // 0.015 is a little over four of them.
    EXPECT_NEAR(plus / 20000.0, 0.45555, 0.015);
}

// ---- Diagblur ------------------------------------------------------------------------------

namespace {
Picture diagblurModel(const Picture& p)
{
    // The target starts black, and the opacities run 208, 168, 128, 88, 48 and 8 while the copy
    // moves down the diagonal from (-2, -2) to (3, 3).
    Picture work = uniform(p.w, p.h, 0);
    for (int k = -2; k <= 3; ++k) blendShifted(work, p, k, k, 128 - 40 * k); // k = 4 is refused
    return work;
}
} // namespace

TEST(Diagblur, SixDiagonalBlendsIntoBlack)
{
    const BLENDFUNCTION last = diagblur::blendAt(4);
    // For k = 4 the formula gives 128 - 160 = -32, which as a byte is 0xE0. The format byte is
    // 0xFF here and 0 for a blend that is carried out.
    EXPECT_EQ(last.SourceConstantAlpha, 0xE0);
    EXPECT_EQ(last.AlphaFormat, 0xFF);
    EXPECT_EQ(diagblur::blendAt(-2).SourceConstantAlpha, 208);
    EXPECT_EQ(diagblur::blendAt(-2).AlphaFormat, 0);

    const Picture fixture = distinct(7, 6);
    Context ctx(fixture);
    diagblur::Filter(ctx.dc(), 7, 6);
    EXPECT_EQ(ctx.picture(), diagblurModel(fixture));
    // Twice from the same picture: the same result.
    Context again(fixture);
    diagblur::Filter(again.dc(), 7, 6);
    EXPECT_EQ(again.picture(), ctx.picture());

    Context white(uniform(7, 6, RGB(255, 255, 255)));
    diagblur::Filter(white.dc(), 7, 6);
    const Picture out = white.picture();
    EXPECT_EQ(out, diagblurModel(uniform(7, 6, RGB(255, 255, 255))));
    // All six copies reach (3, 3): from 0 the channel goes to 208, 239, 247, 250, 251 and stays at
    // 251.
    EXPECT_EQ(out.at(3, 3), RGB(251, 251, 251));
    // Only the copies for k = -2, -1 and 0 reach the corner, so it stops at the 247 of the third
    // step.
    EXPECT_EQ(out.at(0, 0), RGB(247, 247, 247));
    // Here the copies for k = 0 to 3 arrive: 128, 172, 188 and 190.
    EXPECT_EQ(out.at(6, 5), RGB(190, 190, 190));
    // In this corner and the opposite one any diagonal shift leaves the picture, so the unshifted
    // copy alone counts: 255 at an opacity of 128 over black.
    EXPECT_EQ(out.at(6, 0), RGB(128, 128, 128));
    EXPECT_EQ(out.at(0, 5), RGB(128, 128, 128));
}
