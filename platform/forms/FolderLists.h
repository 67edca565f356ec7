#pragma once
// The folder and drive list boxes of the forms runtime.
//
// DriveListBox: the mounted file systems, "/" first, then by mount point; pseudo file systems
// (proc, sysfs, devtmpfs, cgroup, ...) are left out. An entry shows the mount point and its
// label. `Drive` is the chosen entry's mount point; setting it to a path chooses the mount
// point that holds the path and raises Change when the choice moves. Choosing an entry in the
// box raises Change too.
//
// DirListBox: the ancestors of `Path` from "/" down to it, then its subfolders by name
// (folders whose name begins with a dot are hidden). A double-click or Enter on an entry makes
// it the path; a click only selects. Setting `Path` to another folder (from code or by the
// user) raises Change. A folder that does not exist raises 76, one that cannot be listed 75;
// the path stays as it was.
//
// The volume list is a seam: tests give their own mount points with setVolumeSource.
#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <functional>
#include <vector>

namespace forms {

struct Volume {
    QString mountPoint; // "/" or "/media/x" (no trailing "/" but for the root)
    QString label;      // may be empty
};

// The mounted file systems as the drive list shows them ("/" first).
using VolumeSource = std::function<std::vector<Volume>()>;
void setVolumeSource(VolumeSource source); // empty: the system's mounts again
std::vector<Volume> mountedVolumes();

// The mount point of `volumes` that holds `path` (the longest one that is a prefix of it).
QString volumeOf(const QString& path, const std::vector<Volume>& volumes);

class DriveListBox : public QComboBox {
public:
    explicit DriveListBox(QWidget* parent = nullptr);

    QString Drive() const;
    // Chooses the volume that holds `path` (a mount point or any path under one).
    void setDrive(const QString& path);
    // Reads the volume list again, keeping the choice where it can.
    void Refresh();

    std::function<void()> onChange;

private:
    void fill();
    QString drive_;
    bool filling_ = false;
};

class DirListBox : public QListWidget {
public:
    explicit DirListBox(QWidget* parent = nullptr);

    QString Path() const { return path_; }
    void setPath(const QString& path);
    // The folder of the entry at `row` (the list's own order), empty outside.
    QString entryPath(int row) const;
    // Shows the folder again (its subfolders may have changed).
    void Refresh();

    std::function<void()> onChange;

private:
    void fill();
    QString path_;
};

} // namespace forms
