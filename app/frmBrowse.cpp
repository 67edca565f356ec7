/*
 * Shows the pictures of a folder as a scrolling grid of thumbnails and hands the one clicked to
 * the document host. A change of drive sets the folder, a change of folder resets the grid and
 * lists the files, and a timer then takes one file per tick, so the window stays usable while a
 * long folder loads. Thumbnails and names are painted into a canvas kept as horizontal strips that
 * are made when first drawn on. The thumbnail count is the common index of the click regions and
 * the shown names, so these must be reset and grown together.
 */
#include "app/frmBrowse.h"

#include "base/API.h"
#include "base/CommonDialog.h"
#include "base/modLanguage.h"
#include "document/DocumentHost.h"
#include "imaging/API.h"
#include "platform/forms/Canvas.h"
#include "platform/forms/FolderLists.h"
#include "platform/forms/Events.h"
#include "platform/forms/Handles.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/ResumeNext.h"
#include "platform/runtime/RuntimeError.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const QString kFormName = QStringLiteral("frmBrowse");
// A thumbnail fits a square of 100 pixels. The steps leave 10 pixels between columns and 20
// between rows, where the file name goes.
constexpr int kCell = 100;
constexpr int kStepX = 110;
constexpr int kStepY = 120;

int px(double twips) { return forms::twipsToPixels(twips); }

// The colours of a picture box that sets none: button face behind, button text in front.
uint32_t bgr(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// The extensions of the picture list, as the browser takes them.
bool isPictureExtension(const QString& ext)
{
    // Built once, with the leading "*." cut from each pattern. The match is exact and minds letter
    // case, so the extension must come without its dot and in lower case.
    static const QStringList exts = [] {
        QStringList out;
        for (const QString& e : QStringLiteral("*.bmp;*.jpg;*.gif;*.jpeg;*.wmf;*.emf;*.ico;*.cur;*.pcx;*.png;*.tga;*.psd;*.wbmp;*.dib").split(u';'))
            out << e.mid(2);
        return out;
    }();
    return exts.contains(ext);
}

// The picture stretched to w x h with area averaging (the drawing layer's HALFTONE mode).
// Icons and cursors are laid over `back` first.
QImage reduced(const gdi::PicturePtr& pic, int w, int h, uint32_t back)
{
    QImage out;
    // A null image stands for every failure here, and addPic then draws nothing for the file.
    if (!pic || w <= 0 || h <= 0) return out;
    HDC src = CreateCompatibleDC(nullptr);
    HDC dst = CreateCompatibleDC(nullptr);
    HBITMAP flat = nullptr, dib = nullptr;
    HGDIOBJ oldSrc = nullptr, oldDst = nullptr;
    int sw = 0, sh = 0;
    auto dibOf = [&](int dw, int dh, void** bits) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = 40;
        bi.bmiHeader.biWidth = dw;
        // The negative height makes the rows run from the top down, the order QImage expects when
        // it is laid over the same bits.
        bi.bmiHeader.biHeight = -dh;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        return CreateDIBSection(dst, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
    };
    // A bitmap can be selected into the source context as it is. Other kinds are first painted
    // onto a bitmap of their own, and oldSrc stays null when neither way works, which skips the
    // stretching below.
    if (pic->Type() == PICTYPE_BITMAP) {
        oldSrc = SelectObject(src, pic->Handle());
        BITMAP bm{};
        GetObject(pic->Handle(), sizeof(bm), &bm);
        sw = bm.bmWidth;
        sh = bm.bmHeight;
    } else {
        const QImage icon = forms::Canvas::pictureImage(pic);
        void* bits = nullptr;
        if (!icon.isNull() && (flat = dibOf(icon.width(), icon.height(), &bits)) != nullptr) {
            // The image borrows the memory of the bitmap, so painting on it fills the bitmap
            // directly. At 4 bytes per pixel the rows need no padding, which makes width * 4 the
            // right stride.
            QImage view(static_cast<uchar*>(bits), icon.width(), icon.height(), icon.width() * 4, QImage::Format_RGB32);
            view.fill(back);
            QPainter p(&view);
            p.drawImage(0, 0, icon);
            oldSrc = SelectObject(src, flat);
            sw = icon.width();
            sh = icon.height();
        }
    }
    void* bits = nullptr;
    if (oldSrc && sw > 0 && sh > 0 && (dib = dibOf(w, h, &bits)) != nullptr) {
        oldDst = SelectObject(dst, dib);
        SetStretchBltMode(dst, HALFTONE);
        // The result must be a deep copy, because the bits belong to the bitmap that is deleted a
        // few lines down.
        if (StretchBlt(dst, 0, 0, w, h, src, 0, 0, sw, sh, SRCCOPY))
            out = QImage(static_cast<const uchar*>(bits), w, h, w * 4, QImage::Format_RGB32).copy();
    }
    // The old objects go back first, since a bitmap still selected into a context cannot be
    // deleted. The picture's own handle is only deselected; it stays with the picture.
    if (oldDst) SelectObject(dst, oldDst);
    if (oldSrc) SelectObject(src, oldSrc);
    if (dib) DeleteObject(dib);
    if (flat) DeleteObject(flat);
    DeleteDC(dst);
    DeleteDC(src);
    return out;
}

// A regular file's names of a folder (links followed; dot-files too), in name order without
// regard to case.
QStringList listFolder(const QString& path)
{
    QStringList names = QDir(path).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names that differ only in case are ordered by a plain comparison, so "A.png" comes
        // before "a.png" and the order does not depend on how the folder was read.
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

} // namespace

// ---- ThumbCanvas -----------------------------------------------------------------------------

ThumbCanvas::ThumbCanvas(QWidget* parent) : QWidget(parent)
{
    back_ = bgr(forms::translateColor(0x8000000F));
    fore_ = bgr(forms::translateColor(0x80000012));
    // Qt no longer clears the background before a paint event, so paintEvent has to fill the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ThumbCanvas::setTop(int top)
{
    // The widget row at which canvas row 0 lies: 0 when unscrolled, negative once scrolled down.
    top_ = top;
    update();
}

void ThumbCanvas::clear()
{
    strips_.clear();
    // Clearing alone would keep the vector's capacity, which stripBytes also counts.
    strips_.shrink_to_fit();
    update();
}

QImage& ThumbCanvas::strip(int index)
{
    // Makes the strip on first use, filled with the background. The reference holds only until a
    // later call makes the vector grow.
    if (index >= static_cast<int>(strips_.size())) strips_.resize(static_cast<size_t>(index) + 1);
    QImage& s = strips_[static_cast<size_t>(index)];
    if (s.isNull()) {
        s = QImage(width(), kRowHeight, QImage::Format_RGB32);
        s.fill(back_);
    }
    return s;
}

int ThumbCanvas::stripCount() const
{
    return static_cast<int>(std::count_if(strips_.begin(), strips_.end(), [](const QImage& s) { return !s.isNull(); }));
}

size_t ThumbCanvas::stripBytes() const
{
    size_t n = strips_.capacity() * sizeof(QImage);
    for (const QImage& s : strips_) n += static_cast<size_t>(s.sizeInBytes());
    return n;
}

// Calls f with the index and top row of each strip that the rows y to y + h - 1 touch. If
// kRowHeight were 120, y = 110 and h = 20 would end at row 129 and give strips 0 and 1; the
// callers draw at y - stripTop, so at 110 and at -10, and clipping joins the halves. Rows above 0
// count as strip 0.
template <class F> void ThumbCanvas::eachStrip(int y, int h, F f)
{
    if (h <= 0) return;
    const int first = std::max(0, y) / kRowHeight;
    const int last = std::max(0, y + h - 1) / kRowHeight;
    for (int i = first; i <= last; ++i) f(i, i * kRowHeight);
}

QImage ThumbCanvas::image(int y, int h) const
{
    QImage out(width(), h, QImage::Format_RGB32);
    // Strips that were never made show up as plain background, without being created by the
    // reading.
    out.fill(back_);
    QPainter p(&out);
    for (int i = std::max(0, y) / kRowHeight; i < static_cast<int>(strips_.size()) && i * kRowHeight < y + h; ++i)
        if (!strips_[static_cast<size_t>(i)].isNull()) p.drawImage(0, i * kRowHeight - y, strips_[static_cast<size_t>(i)]);
    return out;
}

void ThumbCanvas::drawImage(int x, int y, const QImage& img)
{
    eachStrip(y, img.height(), [&](int i, int stripTop) {
        QPainter p(&strip(i));
        // Replaces the pixels beneath instead of blending with them.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(x, y - stripTop, img);
    });
    update();
}

int ThumbCanvas::textWidth(const QString& text) const { return QFontMetrics(font()).horizontalAdvance(text); }

void ThumbCanvas::drawText(int x, int y, const QString& text)
{
    const QFontMetrics fm(font());
    eachStrip(y, fm.height(), [&](int i, int stripTop) {
        QPainter p(&strip(i));
        p.setFont(font());
        p.setPen(QColor::fromRgb(fore_));
        // Qt places text by its baseline, so the ascent is added to make y the top of the line.
        p.drawText(x, y - stripTop + fm.ascent(), text);
    });
    update();
}

void ThumbCanvas::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.fillRect(e->rect(), QColor::fromRgb(back_));
    // From widget rows to canvas rows: with top_ at -200, an exposed area of rows 0 to 99 asks for
    // canvas rows 200 to 299. The loop then visits only the strips in that span.
    const int y0 = e->rect().top() - top_;
    const int y1 = std::min(e->rect().bottom() - top_ + 1, height_);
    for (int i = std::max(0, y0) / kRowHeight; i < static_cast<int>(strips_.size()) && i * kRowHeight < y1; ++i)
        if (!strips_[static_cast<size_t>(i)].isNull()) p.drawImage(0, i * kRowHeight + top_, strips_[static_cast<size_t>(i)]);
}

void ThumbCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (!onMouseUp) return;
    const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : e->button() == Qt::MiddleButton ? 4 : 0;
    const QPointF at = e->position();
    // Taking top_ off gives canvas coordinates, the ones the click regions were made in, so a hit
    // is found at any scroll position.
    forms::dispatchEvent([&] { onMouseUp(button, forms::shiftMask(e->modifiers()), float(at.x()), float(at.y() - top_)); });
}

// ---- frmBrowse -------------------------------------------------------------------------------

frmBrowse::frmBrowse(document::DocumentHost& host, QWidget* parent) : forms::Form(parent), host_(host)
{
    setObjectName(kFormName);
    // A fixed single border with the minimise box, no maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral("Обзор"));
    cikl.setPrecise(true);
    cikl.onTimer = [this] { cikl_Timer(); };
}

frmBrowse::~frmBrowse()
{
    cikl.setEnabled(false);
    deleteRegions();
}

forms::DirListBox* frmBrowse::D() { touch(); return D_; }
forms::DriveListBox* frmBrowse::Drive1() { touch(); return Drive1_; }
forms::PictureBox* frmBrowse::okno() { touch(); return okno_; }
ThumbCanvas* frmBrowse::pic() { touch(); return pic_; }
QScrollBar* frmBrowse::scbV() { touch(); return scbV_; }
forms::PictureBox* frmBrowse::tmp() { touch(); return tmp_; }

void frmBrowse::InitializeComponent()
{
    setFixedSize(px(8070), px(5490));
    canvas().setScaleMode(forms::vbPixels);

    D_ = new forms::DirListBox(this);
    D_->setObjectName(QStringLiteral("D"));
    D_->setGeometry(0, 0, px(2355), px(5040));
    Drive1_ = new forms::DriveListBox(this);
    Drive1_->setObjectName(QStringLiteral("Drive1"));
    Drive1_->setGeometry(0, px(5085), px(2355), px(315));

    okno_ = new forms::PictureBox(this);
    okno_->setObjectName(QStringLiteral("okno"));
    okno_->setScaleMode(forms::vbPixels);
    okno_->setGeometry(px(2430), 0, px(5505), px(5370));
    // The children are placed inside the frame of the box, so they do not cover its border.
    const int inset = okno_->borderPixels();
    pic_ = new ThumbCanvas(okno_);
    pic_->setObjectName(QStringLiteral("pic"));
    pic_->setGeometry(inset, inset, px(5100), okno_->height() - 2 * inset);
    scbV_ = new QScrollBar(Qt::Vertical, okno_);
    scbV_->setObjectName(QStringLiteral("scbV"));
    scbV_->setGeometry(inset + px(5130), inset, px(285), px(5325));
    scbV_->setSingleStep(100);
    scbV_->setPageStep(500);
    scbV_->setRange(0, 1);
    scbV_->hide();

    tmp_ = new forms::PictureBox(this);
    tmp_->setObjectName(QStringLiteral("tmp"));
    tmp_->setBorderStyle(0);
    tmp_->setScaleMode(forms::vbPixels);
    tmp_->setAutoRedraw(true);
    tmp_->setAutoSize(true);
    tmp_->setGeometry(px(1980), px(3690), px(330), px(375));
    tmp_->hide();

    // The handlers are connected last, so the settings above do not reach them.
    D_->onChange = [this] { D_Change(); };
    Drive1_->onChange = [this] { Drive1_Change(); };
    pic_->onMouseUp = [this](int b, int s, float x, float y) { pic_MouseUp(b, s, x, y); };
    QObject::connect(scbV_, &QScrollBar::valueChanged, this, [this] { forms::dispatchEvent([this] { scbV_Change(); }); });
    // The focus does not stay on the scroll bar: it moves to the canvas.
    scbV_->setFocusPolicy(Qt::NoFocus);
    pic_->setFocusPolicy(Qt::StrongFocus);
}

void frmBrowse::ReleaseComponent()
{
    cikl.setEnabled(false);
    deleteRegions();
    forms::Form::ReleaseComponent();
}

void frmBrowse::mkFace() { setCaption(modLanguage::LngText(1, langSection)); }

void frmBrowse::Form_Load()
{
    vb::ignoreErrors([&] { modLanguage::LngApplyFont(this); });
    vb::ignoreErrors([&] { langSection = modLanguage::LngFormIndex(kFormName); });
    vb::ignoreErrors([&] { mkFace(); });
    vb::ignoreErrors([&] {
        const QImage icon = host_.MainIcon();
        if (!icon.isNull()) setIcon(icon);
    });
    show();
    vb::ignoreErrors([&] {
        // Starts the drive list on the drive of the current folder and remembers it as the one to
        // return to when a later change fails.
        Drive1_->setDrive(D_->Path());
        savedDrive = Drive1_->Drive();
    });
    D_Change();
}

void frmBrowse::Form_Activate()
{
    vb::ignoreErrors([&] { API::PaintBack(*this); });
}

void frmBrowse::Form_Unload(int& Cancel)
{
    (void)Cancel;
    cikl.setEnabled(false);
    vb::ignoreErrors([&] { deleteRegions(); });
    if (pic_) pic_->clear();
}

void frmBrowse::deleteRegions()
{
    for (HRGN r : thumbRegions)
        if (r) DeleteObject(r);
    // Leaves a single null slot, so a second call finds nothing to delete. D_Change gives
    // shownFiles one empty entry to match.
    thumbRegions.assign(1, nullptr);
}

QString frmBrowse::folderPath(const QString& name)
{
    // Only a root path already ends in a slash: "/" gives "/a.png", and "/home" gives
    // "/home/a.png".
    const QString dir = D_->Path();
    return dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
}

void frmBrowse::D_Change()
{
    touch();
    // The timer stops before anything is reset, so that no tick adds a thumbnail to a half-cleared
    // grid; it starts again only when the new list is ready.
    cikl.setEnabled(false);
    vb::ignoreErrors([&] {
        pic_->setCanvasHeight(okno_->height());
        thumbCount = 0;
        cellX = 0;
        cellY = 0;
        scbV_->setValue(0);
        pic_->setTop(0);
        pic_->clear();
    });
    vb::ignoreErrors([&] { deleteRegions(); });
    vb::ignoreErrors([&] {
        folderFiles = listFolder(D_->Path());
        // The empty name at the end gives even an empty folder one working tick, which brings the
        // scroll bar into line with the reset canvas.
        folderFiles << QString();
    });
    fileIndex = 0;
    shownFiles = QStringList{QString()};
    cikl.setEnabled(true);
}

void frmBrowse::cikl_Timer()
{
    // A tick that comes while one runs (a box of OpenPic, a nested event loop) does nothing.
    if (ticking_ || !pic_) return;
    ticking_ = true;
    // The flag is cleared on every way out, the early return and an exception included; otherwise
    // no later tick would do anything.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{ticking_};

    if (fileIndex >= folderFiles.size()) {
        cikl.setEnabled(false);
        return;
    }
    const QString name = folderFiles.at(fileIndex);
    const QString ext = CommonDialog::GetExt(name);
    ++fileIndex;
    if (isPictureExtension(ext)) {
        while (shownFiles.size() < thumbCount + 2) shownFiles << QString();
        // Both lists get the slot for this file and a spare one after it: at a count of 0 they
        // grow to 2 entries.
        if (static_cast<int>(thumbRegions.size()) < thumbCount + 2) thumbRegions.resize(static_cast<size_t>(thumbCount) + 2, nullptr);
        shownFiles[thumbCount] = name;
        addPic(name);
        // The count also rises when addPic drew nothing. The slot then keeps its null region,
        // which pic_MouseUp passes over, and the later names still match their regions.
        ++thumbCount;
    }
    const int canvasH = pic_->canvasHeight();
    const int oknoH = okno_->height();
    if (canvasH > oknoH) {
        // The bar counts in units of kScrollUnit pixels, which scbV_Change multiplies back. This
        // runs after each file because addPic may have made the canvas taller.
        scbV_->setMaximum((canvasH + 20 - oknoH) / kScrollUnit);
        scbV_->show();
    } else {
        scbV_->setMaximum(1);
        scbV_->hide();
    }
}

void frmBrowse::addPic(const QString& name)
{
    touch();
    if (name.isEmpty()) return;
    try {
        const int tw0 = kCell, th0 = kCell;
        const API::LoadedPicture lp = API::LoadPicQuiet(folderPath(name), *tmp_, QSize(tw0, th0));
        const int w = lp.width, h = lp.height;
        if (w <= 0 || h <= 0) return;
        int tw = w, th = h;
        // The longer side becomes 100 and the other keeps the proportion: 400 x 300 gives 100 x
        // 75, and 300 x 400 gives 75 x 100. A picture below 100 both ways keeps its size.
        if (w >= kCell || h >= kCell) {
            if (w > h) {
                tw = kCell;
                th = static_cast<int>(std::nearbyint(double(h) * kCell / w));
            } else {
                th = kCell;
                tw = static_cast<int>(std::nearbyint(double(w) * kCell / h));
            }
        }
        // A cell must fit the width whole. At a width of 340, cells start at 0, 110 and 220; the
        // next would end at 430 and opens a new row instead.
        if (cellX + kCell > pic_->width()) {
            cellX = 0;
            cellY += kStepY;
        }
        // Grows the canvas by one row when the cell would pass its end: at a height of 358 a cell
        // at 240 still fits, while one at 360 takes it to 478.
        if (cellY + kCell > pic_->canvasHeight()) pic_->setCanvasHeight(pic_->canvasHeight() + kStepY);
        const QImage thumb = reduced(lp.picture, tw, th, bgr(forms::translateColor(tmp_->BackColor())));
        if (thumb.isNull()) return;
        // Centres the thumbnail in its cell; one of 100 x 75 starts 12 pixels down.
        pic_->drawImage(cellX + (kCell - tw) / 2, cellY + (kCell - th) / 2, thumb);
        // The difference turns negative for a name wider than the cell: 160 pixels give -60, so
        // the text starts 30 pixels left of the cell and overhangs it on both sides.
        const int diff = static_cast<int>(std::nearbyint(double(kCell) - pic_->textWidth(name)));
        pic_->drawText(cellX + diff / 2, cellY + 105, name);
        if (thumbCount >= 0 && thumbCount < static_cast<int>(thumbRegions.size())) {
            if (thumbRegions[static_cast<size_t>(thumbCount)]) DeleteObject(thumbRegions[static_cast<size_t>(thumbCount)]);
            // The region is the circle inscribed in the cell, so a click in a corner opens
            // nothing. A region already in the slot is deleted first, as the slot owns it.
            thumbRegions[static_cast<size_t>(thumbCount)] = CreateEllipticRgn(cellX, cellY, cellX + kCell, cellY + kCell);
        }
        // The position moves on only after a thumbnail was drawn, so a file that could not be
        // shown leaves no gap in the grid.
        cellX += kStepX;
        pic_->update();
    } catch (const vb::RuntimeError& e) {
        // The error is recorded without a message, and the timer goes on to the next file.
        vb::Err().Set(e);
    } catch (const std::bad_alloc&) {
    }
    // The readers' drawing box gives its memory back for the next picture. A file that sized it
    // beyond what memory holds (a TGA header of 32767 x 32767) leaves it at that size: its
    // widget is made small first, without touching the bitmaps that could not be made.
    tmp_->QWidget::resize(1, 1);
    vb::ignoreErrors([&] {
        tmp_->setPicture(QImage());
        tmp_->setInnerSize(1, 1);
    });
}

void frmBrowse::pic_MouseUp(int Button, int Shift, float X, float Y)
{
    (void)Button;
    (void)Shift;
    touch();
    const int x = static_cast<int>(std::nearbyint(X));
    const int y = static_cast<int>(std::nearbyint(Y));
    // The loop walks copies, so its bounds and names hold even if the lists change while a picture
    // opens.
    const std::vector<HRGN> regions = thumbRegions;
    const QStringList names = shownFiles;
    for (size_t i = 0; i < regions.size(); ++i) {
        if (!regions[i] || !PtInRegion(regions[i], x, y)) continue;
        QWidget* main = host_.MainWidget();
        // Painting of the main window is held back while the picture opens. Each step has its own
        // guard, so an error in OpenPic cannot leave the updates switched off.
        vb::ignoreErrors([&] {
            if (main) main->setUpdatesEnabled(false);
        });
        vb::ignoreErrors([&] { host_.OpenPic(folderPath(names.value(static_cast<int>(i)))); });
        vb::ignoreErrors([&] {
            // This window may have been unloaded during the opening, and then it must not be
            // raised.
            if (!isLoaded()) return;
            raise();
            API::ForceForeground(forms::hwndOf(this));
        });
        vb::ignoreErrors([&] {
            if (main) main->setUpdatesEnabled(true);
        });
    }
}

void frmBrowse::scbV_Change()
{
    if (!pic_) return;
    // Scrolling down moves the canvas up, hence the minus sign.
    pic_->setTop(-kScrollUnit * scbV_->value());
}

void frmBrowse::Drive1_Change()
{
    touch();
    if (driveChanging_) return; // going back to the saved drive raises the change again
    driveChanging_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{driveChanging_};
    try {
        // Setting the path raises a runtime error when the drive cannot be read. The saved drive
        // is updated only after that line has passed, so it names one that worked.
        D_->setPath(Drive1_->Drive());
        savedDrive = Drive1_->Drive();
    } catch (const vb::RuntimeError& e) {
        vb::Err().Set(e);
        forms::MsgBox(modLanguage::LngText(2, langSection), forms::vbCritical, modLanguage::LngText(3, langSection));
        // Both lists go back to the saved drive, each under its own guard, so the folder list is
        // reset even if the drive list fails.
        vb::ignoreErrors([&] { Drive1_->setDrive(savedDrive); });
        vb::ignoreErrors([&] { D_->setPath(savedDrive); });
    }
}
