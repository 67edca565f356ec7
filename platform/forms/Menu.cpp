/*
 * Wraps Qt actions and drop-downs as form menu items and groups some of them into indexed arrays.
 * An item draws itself through its action and gains a drop-down once it gets children or is popped
 * up. User clicks and opening drop-downs both reach onClick through dispatchEvent. Parents hold
 * plain pointers to their children, so construction and destruction keep both sides of that link
 * in step. An array creates its later elements beside the design element and owns only those.
 */
#include "platform/forms/Menu.h"

#include "platform/forms/Events.h"
#include "platform/runtime/RuntimeError.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <algorithm>

namespace forms {

Menu::Menu(QMenuBar* bar, const QString& name, const QString& caption) : name_(name), caption_(caption), bar_(bar)
{
    menu_ = new QMenu(caption);
    action_ = menu_->menuAction();
    barMenu_ = true;
    if (bar_) bar_->addAction(action_);
    QObject::connect(menu_, &QMenu::aboutToShow, [this] { dispatchEvent([this] { if (onClick) onClick(index_); }); });
}

Menu::Menu(Menu* parent, const QString& name, const QString& caption) : Menu(parent, name, caption, nullptr, -1) {}

Menu::Menu(Menu* parent, const QString& name, const QString& caption, Menu* after, int index)
    : name_(name), caption_(caption), index_(index), parent_(parent)
{
    action_ = new QAction(caption == QLatin1String("-") ? QString() : caption);
    action_->setSeparator(caption == QLatin1String("-"));
    QObject::connect(action_, &QAction::triggered, [this] { Click(); });
    if (parent_) parent_->insertItem(this, after);
}

Menu::~Menu()
{
    // Children are not owned and may outlive this menu; clearing their link keeps their
    // destructors from calling removeItem on a dead parent.
    for (Menu* c : children_) c->parent_ = nullptr;
    // Must come before the action is deleted, since removeItem hands that action to Qt.
    if (parent_) parent_->removeItem(this);
    if (bar_) bar_->removeAction(action_);
    delete menu_;
    // A menu of the bar uses its drop-down's own action, which goes with the drop-down; an
    // item's action is its own, also once it has a drop-down (setMenu makes the drop-down
    // report the item's action as its menuAction, but the drop-down does not own it).
    if (!barMenu_) delete action_;
}

QMenu* Menu::dropDown()
{
    if (!menu_) {
        // An item that gets items of its own becomes a submenu.
        menu_ = new QMenu(caption_);
        // With a drop-down attached, Qt opens the item instead of triggering it, so Click now
        // comes from aboutToShow.
        action_->setMenu(menu_);
        QObject::connect(menu_, &QMenu::aboutToShow, [this] { dispatchEvent([this] { if (onClick) onClick(index_); }); });
    }
    return menu_;
}

// Keeps children_ and the Qt menu in the same order. With children a, b, c and after = a, pos and
// before both point at b, so the child lands between a and b. When after is null, last or not
// found, before stays null and both lists append.
void Menu::insertItem(Menu* child, Menu* after)
{
    QMenu* m = dropDown();
    auto pos = children_.end();
    QAction* before = nullptr;
    if (after) {
        auto it = std::find(children_.begin(), children_.end(), after);
        if (it != children_.end()) {
            pos = it + 1;
            if (pos != children_.end()) before = (*pos)->action_;
        }
    }
    children_.insert(pos, child);
    m->insertAction(before, child->action_);
}

void Menu::removeItem(Menu* child)
{
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    if (menu_) menu_->removeAction(child->action_);
}

void Menu::setCaption(const QString& caption)
{
    caption_ = caption;
    const bool sep = caption == QLatin1String("-");
    action_->setSeparator(sep);
    action_->setText(sep ? QString() : caption);
    if (menu_) menu_->setTitle(caption);
}

bool Menu::Checked() const { return action_->isChecked(); }
void Menu::setChecked(bool on)
{
    // An item becomes checkable with its first check and stays so; clearing a never-checked item
    // leaves it plain.
    action_->setCheckable(on || action_->isCheckable());
    action_->setChecked(on);
}
// A hidden Qt action reads as disabled; an item keeps its own Enabled whatever its Visible.
bool Menu::Enabled() const { return enabled_; }
void Menu::setEnabled(bool on)
{
    enabled_ = on;
    action_->setEnabled(on);
}
bool Menu::Visible() const { return action_->isVisible(); }
void Menu::setVisible(bool on)
{
    action_->setVisible(on);
    if (on) action_->setEnabled(enabled_);
}
QKeySequence Menu::Shortcut() const { return action_->shortcut(); }
void Menu::setShortcut(const QKeySequence& k) { action_->setShortcut(k); }
void Menu::setPicture(const QImage& picture) { action_->setIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture))); }

void Menu::Click()
{
    if (!enabled_ || !action_->isVisible()) return;
    dispatchEvent([this] { if (onClick) onClick(index_); });
}

void Menu::PopupMenu(QWidget* owner)
{
    QMenu* m = dropDown();
    (void)owner;
    // Blocks until the popup closes; aboutToShow runs this menu's own Click first.
    m->exec(QCursor::pos());
}

// items_ maps every element, while owned_ holds only loaded ones; first must be non-null and
// outlive the array.
MenuArray::MenuArray(Menu* first, int firstIndex) : design_(first), designIndex_(firstIndex)
{
    first->index_ = firstIndex;
    items_[firstIndex] = first;
}

MenuArray::~MenuArray() = default;

Menu& MenuArray::operator()(int i) const
{
    auto it = items_.find(i);
    if (it == items_.end())
        throw vb::RuntimeError(340, QStringLiteral("Control array element '%1' doesn't exist").arg(i), design_->Name());
    return *it->second;
}

Menu& MenuArray::Load(int i)
{
    if (exists(i)) throw vb::RuntimeError(360, QStringLiteral("Object already loaded"), design_->Name());
    if (i < 0 || i > 32767) vb::Raise(vb::errInvalidCall, design_->Name());
    // After the highest element below i, or before the lowest one.
    Menu* after = nullptr;
    // The map runs in ascending order, so the last match wins: with 0, 1 and 5 present, Load(3)
    // picks element 1.
    for (auto& [k, m] : items_)
        if (k < i) after = m;
    Menu* parent = design_->parentMenu();
    std::unique_ptr<Menu> item(new Menu(parent, design_->Name(), design_->Caption(), after, i));
    item->setEnabled(design_->Enabled());
    item->setShortcut(QKeySequence()); // shortcuts are not copied: a key belongs to one item
    item->onClick = onClick_ ? onClick_ : design_->onClick;
    Menu& ref = *item;
    // The raw pointer is stored before the move empties item.
    items_[i] = item.get();
    owned_[i] = std::move(item);
    return ref;
}

void MenuArray::Unload(int i)
{
    (void)(*this)(i);
    if (i == designIndex_) throw vb::RuntimeError(362, QStringLiteral("Can't unload controls created at design time"), design_->Name());
    // Erasing from owned_ destroys the element, whose destructor takes it out of the parent menu.
    items_.erase(i);
    owned_.erase(i);
}

// items_ is never empty, because Unload refuses the design element.
int MenuArray::LBound() const { return items_.begin()->first; }
int MenuArray::UBound() const { return items_.rbegin()->first; }

void MenuArray::setOnClick(std::function<void(int)> f)
{
    onClick_ = std::move(f);
    // Elements loaded later get the handler in Load.
    for (auto& [k, m] : items_) m->onClick = onClick_;
}

} // namespace forms
