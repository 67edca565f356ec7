#pragma once
// frmBrowse: the thumbnail browser. A modeless window with a folder list `D`, a drive list
// `Drive1` and a scrolling grid of thumbnails of the folder's pictures in `okno`. The folder is
// read in the background of the user interface: the 1 ms timer `cikl` examines one directory
// entry a tick and adds each picture it can load as the next thumbnail. A click on a thumbnail
// opens its file as a new document through the main window's OpenPic.
//
// The canvas `pic` grows 120 pixels a row without a limit. It is not one bitmap of its whole
// height (10 000 pictures would need 1.3 GB, and a window cannot be taller than 32 767 pixels):
// the drawn rows are kept in strips of one row each, allocated as rows come, and the widget
// paints the strips in view. The scroll bar's maximum is an int.
//
// Pictures are read by the quiet load of the picture files: the shared hand-off picture and
// scratch string stay untouched, no reader shows a box, and only regular files are opened.
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/VbTypes.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <vector>

class QScrollBar;
namespace document {
class DocumentHost;
}
namespace forms {
class DirListBox;
class DriveListBox;
class PictureBox;
} // namespace forms

// The canvas: rows of thumbnails in strips of kRowHeight pixels, scrolled by `top`.
class ThumbCanvas : public QWidget {
public:
    static constexpr int kRowHeight = 120;
    explicit ThumbCanvas(QWidget* parent = nullptr);

    int canvasHeight() const { return height_; }
    void setCanvasHeight(int h) { height_ = h; }
    int Top() const { return top_; } // 0 or negative: the canvas's top inside the viewport
    void setTop(int top);
    uint32_t BackColor() const { return back_; }
    // Drops every strip: the canvas is empty (its background).
    void clear();
    // The strip that holds canvas row y (created on first use).
    QImage& strip(int index);
    int stripCount() const;   // strips allocated
    size_t stripBytes() const; // their memory
    // A part of the canvas as one image (for tests and screenshots).
    QImage image(int y, int h) const;
    // Copies a picture onto the canvas at (x, y); text in the widget's font and ForeColor.
    void drawImage(int x, int y, const QImage& img);
    void drawText(int x, int y, const QString& text);
    int textWidth(const QString& text) const;

    std::function<void(int button, int shift, float x, float y)> onMouseUp;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    template <class F> void eachStrip(int y, int h, F f);
    std::vector<QImage> strips_;
    int height_ = 0;
    int top_ = 0;
    uint32_t back_ = 0;
    uint32_t fore_ = 0;
};

class frmBrowse : public forms::Form {
public:
    explicit frmBrowse(document::DocumentHost& host, QWidget* parent = nullptr);
    ~frmBrowse() override;

    // Adds the thumbnail of a file of the folder shown in `D` at the next cell.
    void addPic(const QString& name);
    void mkFace();

    // Handlers (public for tests, as the controls raise them).
    void D_Change();
    void Drive1_Change();
    void cikl_Timer();
    void pic_MouseUp(int Button, int Shift, float X, float Y);
    void scbV_Change();

    // The controls.
    forms::DirListBox* D();
    forms::DriveListBox* Drive1();
    forms::PictureBox* okno();
    ThumbCanvas* pic();
    QScrollBar* scbV();
    forms::PictureBox* tmp();
    forms::Timer cikl{1, false};

    // The window's state.
    QStringList folderFiles;
    int fileIndex = 0;
    QStringList shownFiles;
    std::vector<HRGN> thumbRegions;
    int thumbCount = 0;
    int cellX = 0;
    int cellY = 0;
    QString savedDrive;
    vb::Long langSection = 0;

    // Rows of the canvas per unit of the scroll bar.
    static constexpr int kScrollUnit = 10;

protected:
    void InitializeComponent() override;
    void ReleaseComponent() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& Cancel) override;

private:
    void deleteRegions();
    QString folderPath(const QString& name);
    document::DocumentHost& host_;
    QPointer<forms::DirListBox> D_;
    QPointer<forms::DriveListBox> Drive1_;
    QPointer<forms::PictureBox> okno_;
    QPointer<ThumbCanvas> pic_;
    QPointer<QScrollBar> scbV_;
    QPointer<forms::PictureBox> tmp_;
    bool ticking_ = false;
    bool driveChanging_ = false;
};
