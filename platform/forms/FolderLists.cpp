/*
 * Fills a drop-down of mounted volumes and an indented list of folders, and keeps the chosen
 * volume and folder in step with what the user picks or the program sets. Volumes come from the
 * system or from an installed source, sorted the same way either way. Choices made by the user go
 * through dispatchEvent, so errors are reported there, while the setters call onChange directly
 * and let errors reach their caller. The two lists share helpers but do not drive each other.
 */
#include "platform/forms/FolderLists.h"

#include "platform/forms/Events.h"
#include "platform/runtime/RuntimeError.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <dirent.h>

namespace forms {

namespace {

VolumeSource gVolumes;

// Matches the whole type name, so a type that is not in the table, such as tmpfs, still counts as
// a volume.
bool pseudoFileSystem(const QByteArray& type)
{
    static const char* const kinds[] = {"proc",     "sysfs",   "devtmpfs",  "devpts",    "cgroup",  "cgroup2",
                                        "securityfs", "pstore", "debugfs",  "tracefs",   "configfs", "fusectl",
                                        "mqueue",   "hugetlbfs", "bpf",     "autofs",    "binfmt_misc", "efivarfs",
                                        "rpc_pipefs", "nsfs",   "ramfs",    "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal"};
    for (const char* k : kinds)
        if (type == k) return true;
    return false;
}

std::vector<Volume> systemVolumes()
{
    std::vector<Volume> out;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        if (!s.isValid() || pseudoFileSystem(s.fileSystemType())) continue;
        const QString mp = s.rootPath();
        // Several file systems can be mounted on one path; the first one listed is kept, so each
        // mount point gives one row.
        if (std::any_of(out.begin(), out.end(), [&](const Volume& v) { return v.mountPoint == mp; })) continue;
        out.push_back(Volume{mp, s.name()});
    }
    return out;
}

// Makes a path absolute against the current folder and removes "..", doubled and trailing slashes:
// "/usr/../tmp/" becomes "/tmp". Symbolic links are not resolved.
QString clean(const QString& path)
{
    QString p = QDir::cleanPath(QDir(path).absolutePath());
    return p.isEmpty() ? QStringLiteral("/") : p;
}

bool listable(const QString& path)
{
    DIR* d = opendir(QFile::encodeName(path).constData());
    if (!d) return false;
    closedir(d);
    return true;
}

} // namespace

void setVolumeSource(VolumeSource source) { gVolumes = std::move(source); }

std::vector<Volume> mountedVolumes()
{
    std::vector<Volume> v = gVolumes ? gVolumes() : systemVolumes();
    // "/" sorts before everything else, the rest by path. Two "/" entries compare as equal, which
    // the sort needs for a consistent order.
    std::stable_sort(v.begin(), v.end(), [](const Volume& a, const Volume& b) {
        if (a.mountPoint == QLatin1String("/")) return b.mountPoint != QLatin1String("/");
        if (b.mountPoint == QLatin1String("/")) return false;
        return a.mountPoint < b.mountPoint;
    });
    return v;
}

// The longest mount point that holds the path wins: with "/" and "/media/usb", "/media/usb/a"
// gives "/media/usb". The added slash keeps "/media/usb2" out of it. The result is empty when no
// volume holds the path.
QString volumeOf(const QString& path, const std::vector<Volume>& volumes)
{
    const QString p = clean(path);
    QString best;
    for (const Volume& v : volumes) {
        const QString& m = v.mountPoint;
        const bool holds = m == QLatin1String("/") || p == m || p.startsWith(m + u'/');
        if (holds && m.size() > best.size()) best = m;
    }
    return best;
}

// ---- DriveListBox ----------------------------------------------------------------------------

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    fill();
    // Qt sends activated only for a choice by the user, so setCurrentIndex in fill and setDrive
    // does not come back here.
    QObject::connect(this, qOverload<int>(&QComboBox::activated), this, [this](int row) {
        const QString chosen = itemData(row).toString();
        if (chosen.isEmpty() || chosen == drive_) return;
        drive_ = chosen;
        if (onChange) dispatchEvent(onChange);
    });
}

QString DriveListBox::Drive() const { return drive_; }

void DriveListBox::fill()
{
    filling_ = true;
    clear();
    for (const Volume& v : mountedVolumes())
        addItem(v.label.isEmpty() ? v.mountPoint : v.mountPoint + QStringLiteral(" [") + v.label + u']', v.mountPoint);
    int row = findData(drive_);
    if (row < 0 && count() > 0) {
        row = 0;
        drive_ = itemData(0).toString();
    }
    setCurrentIndex(row);
    filling_ = false;
}

void DriveListBox::Refresh() { fill(); }

// Takes any path on a volume, not just its mount point. drive_ is stored before onChange runs, so
// the handler already reads the new drive.
void DriveListBox::setDrive(const QString& path)
{
    std::vector<Volume> vols = mountedVolumes();
    QString m = volumeOf(path, vols);
    if (m.isEmpty()) vb::Raise(68, QStringLiteral("DriveListBox"), QStringLiteral("Device unavailable"));
    if (findData(m) < 0) fill();
    setCurrentIndex(findData(m));
    if (m == drive_) return;
    drive_ = m;
    if (onChange) onChange();
}

// ---- DirListBox ------------------------------------------------------------------------------

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    path_ = clean(QDir::currentPath());
    fill();
    // A double-click or Enter opens an entry; a click only selects it.
    QObject::connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QString target = item ? item->data(Qt::UserRole).toString() : QString();
        if (target.isEmpty()) return;
        // target is a copy of the item's path, since setPath refills the list and so deletes the
        // item.
        dispatchEvent([&] { setPath(target); });
    });
}

QString DirListBox::entryPath(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? it->data(Qt::UserRole).toString() : QString();
}

// Each level indents by two blanks. For "/usr/lib" the rows are "/", "usr" after 2 blanks, "lib"
// after 4, then the subfolders of lib after 6; "lib" becomes the current row.
void DirListBox::fill()
{
    clear();
    // The ancestors from "/" down to the path itself.
    QStringList parts = path_.split(u'/', Qt::SkipEmptyParts);
    QString at = QStringLiteral("/");
    auto add = [this](const QString& text, const QString& path, int depth) {
        auto* it = new QListWidgetItem(QString(depth * 2, u' ') + text, this);
        it->setData(Qt::UserRole, path);
        return it;
    };
    QListWidgetItem* current = add(QStringLiteral("/"), at, 0);
    for (int i = 0; i < parts.size(); ++i) {
        at = at == QLatin1String("/") ? at + parts[i] : at + u'/' + parts[i];
        current = add(parts[i], at, i + 1);
    }
    // Its subfolders by name; dot-folders are hidden.
    QDir dir(path_);
    const QStringList subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& s : subs) add(s, dir.filePath(s), int(parts.size()) + 1);
    setCurrentItem(current);
}

void DirListBox::Refresh() { fill(); }

// Both checks come before path_ changes, so a missing or unreadable folder leaves the list as it
// was. They also run when the path is the present one.
void DirListBox::setPath(const QString& path)
{
    const QString p = clean(path);
    const QFileInfo fi(p);
    if (!fi.exists() || !fi.isDir()) vb::Raise(vb::errPathNotFound, QStringLiteral("DirListBox"));
    if (!listable(p)) vb::Raise(vb::errPathFileAccess, QStringLiteral("DirListBox"));
    if (p == path_) return;
    path_ = p;
    fill();
    if (onChange) onChange();
}

} // namespace forms
