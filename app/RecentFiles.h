#pragma once
// The list of recent files: entries 0 to count (count + 1 of them), most recent first, an empty
// string marking an empty slot; the last slot only receives the entry pushed out of the menu.
#include <QString>
#include <utility>
#include <vector>

namespace app {

// Puts `file` (as spelled) into slot 0. An entry that matches it without regard to letter case
// is taken out of its slot first, the entries before it moving one place down; when none
// matches, every entry moves down one and the last slot's entry is dropped. Returns the number
// of entries from 0 to show in the menu: the leading non-empty entries below `count`.
int pushRecentFile(std::vector<QString>& entries, int count, const QString& file);

// What the end of the run writes of the list into the settings file: for the slots 0 to
// count - 1, the key number and path of each entry (an empty slot writes nothing and keeps its
// key's older line). An entry the settings file cannot hold (a character outside Windows-1251,
// or the file's separator or line-break mark) is left out and the entries after it move up one
// key; the keys freed at the end by that move are to be deleted, so that no older line there
// names a file twice or brings back one that left the list. The list itself is not changed.
struct RecentLines {
    std::vector<std::pair<int, QString>> write;
    std::vector<int> remove;
};
RecentLines recentFileLines(const std::vector<QString>& entries, int count);

} // namespace app
