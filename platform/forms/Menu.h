#pragma once
// Menus of forms: items with captions ("&" marks the access key; "-" makes a separator),
// Checked, Enabled, Visible, a shortcut, a picture beside the caption, a Click event, and
// control arrays of items (element 0 exists at design, later ones are loaded at run time).
#include <QImage>
#include <QKeySequence>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace forms {

class Menu {
public:
    // A top-level menu on a menu bar, or an item under a parent menu.
    Menu(QMenuBar* bar, const QString& name, const QString& caption);
    Menu(Menu* parent, const QString& name, const QString& caption);
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    const QString& Name() const { return name_; }
    int Index() const { return index_; } // -1 outside a control array

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    bool Checked() const;
    void setChecked(bool on);
    bool Enabled() const;
    void setEnabled(bool on);
    bool Visible() const;
    void setVisible(bool on);
    QKeySequence Shortcut() const;
    void setShortcut(const QKeySequence& k);
    bool isSeparator() const { return caption_ == QLatin1String("-"); }
    void setPicture(const QImage& picture);

    // The Click event (its argument is the item's Index). Errors are reported, not thrown.
    std::function<void(int index)> onClick;
    // Runs the Click event as a user's click does (nothing when disabled or hidden).
    void Click();

    Menu* parentMenu() const { return parent_; }
    const std::vector<Menu*>& items() const { return children_; }
    QAction* action() const { return action_; }
    // The drop-down of a menu that holds items (created with its first item).
    QMenu* dropDown();
    // The popup shown when the menu opens (Click of a top-level menu runs before it shows).
    void PopupMenu(QWidget* owner);

private:
    friend class MenuArray;
    Menu(Menu* parent, const QString& name, const QString& caption, Menu* after, int index);
    void insertItem(Menu* child, Menu* after);
    void removeItem(Menu* child);

    QString name_;
    QString caption_;
    bool enabled_ = true;
    int index_ = -1;
    Menu* parent_ = nullptr;
    QPointer<QMenuBar> bar_;
    QAction* action_ = nullptr;
    QMenu* menu_ = nullptr;
    bool barMenu_ = false; // action_ is menu_'s own (the bar constructor)
    std::vector<Menu*> children_;
};

// A control array of menu items: Item(i), Load(i), Unload(i), LBound, UBound.
class MenuArray {
public:
    // `first` is the element that exists at design; the array takes its index (usually 0).
    explicit MenuArray(Menu* first, int firstIndex = 0);
    ~MenuArray();

    // Error 340 ("Control array element 'i' doesn't exist") for an index not loaded.
    Menu& operator()(int i) const;
    bool exists(int i) const { return items_.count(i) != 0; }
    // Creates element i after the highest element below it, with the design element's caption
    // and state; error 360 when it exists already.
    Menu& Load(int i);
    // Removes a loaded element; error 362 for the design element.
    void Unload(int i);
    int LBound() const;
    int UBound() const;
    int Count() const { return static_cast<int>(items_.size()); }

    // One handler for the whole array (as Click(Index) of the original).
    void setOnClick(std::function<void(int index)> f);

private:
    Menu* design_;
    int designIndex_;
    std::map<int, Menu*> items_;
    std::map<int, std::unique_ptr<Menu>> owned_;
    std::function<void(int)> onClick_;
};

} // namespace forms
