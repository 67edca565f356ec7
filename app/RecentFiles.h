#pragma once
// The list of recent files: entries 0 to count (count + 1 of them), most recent first, an empty
// string marking an empty slot; the last slot only receives the entry pushed out of the menu.
#include <QString>
#include <vector>

namespace app {

// Puts `file` (as spelled) into slot 0. An entry that matches it without regard to letter case
// is taken out of its slot first, the entries before it moving one place down; when none
// matches, every entry moves down one and the last slot's entry is dropped. Returns the number
// of entries from 0 to show in the menu: the leading non-empty entries below `count`.
int pushRecentFile(std::vector<QString>& entries, int count, const QString& file);

} // namespace app
