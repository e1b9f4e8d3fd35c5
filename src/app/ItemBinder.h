#pragma once
// The windows' named items (buttons, labels, text boxes, menu actions) bound to their
// widgets. A window registers each item's widget under the item's name, and render() brings
// every registered widget in line with the form's ItemState: a widget is changed only where
// the state differs from what was drawn last (a text box: from the text it shows, so a box
// that already shows the text keeps its caret), with its signals blocked.
//
// What a widget shows depends on its type: the caption is a button's, a label's or a text
// box's text (a status line announces a new one to assistive technology), `checked` a
// checkable button's or action's mark, `locked` a text box's read-only state, `detail` a
// status line's tooltip and description, `background` a button's face or a box's base.
#include "engine/Controls.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QObject;
class QWidget;

namespace telim {

class ItemBinder {
public:
    /// The form's state of a named item.
    using StateOf = std::function<const ItemState&(const std::string& name)>;

    /// What a widget shows of its item beyond what its type decides.
    struct Binding {
        /// The caption is the widget's text; false for a picture or a frame.
        bool caption = true;
        /// False: known by its name only; the window draws the widget itself.
        bool rendered = true;
        /// A text box the user never types into, whatever the state's `locked` says.
        bool readOnly = false;
        /// A value label: what the value stands for, read by a screen reader before it.
        QString valueName;
        /// A value label: the unit read after the value.
        QString unit;
    };

    explicit ItemBinder(StateOf stateOf);

    /// Registers `w` as the widget of item `name`, which becomes its object name.
    void add(const std::string& name, QWidget* w, Binding binding);
    /// Registers `w` as the widget of item `name`, shown as its type decides.
    void add(const std::string& name, QWidget* w) { add(name, w, Binding{}); }
    /// Registers `a` as the menu action of item `name`, which becomes its object name.
    void add(const std::string& name, QAction* a);
    /// A push button's accessible description follows `help` (the item's help text); without
    /// it the descriptions are left as the window built them.
    void setButtonHelp(std::function<std::string(const std::string& name)> help);
    /// Runs after a status line announced a new message to assistive technology.
    void setAnnounced(std::function<void(const QString& message)> announced);

    /// Brings every registered widget and action in line with its item's state.
    void render();

    /// The widget of item `name`; nullptr for a name not registered or a menu action.
    QWidget* widget(const std::string& name) const;
    /// The item name of a registered widget or action; nullptr for any other object.
    const std::string* nameOf(const QObject* o) const;
    /// The registered widgets, in the order they were registered.
    std::vector<QWidget*> widgets() const;

private:
    struct Entry {
        std::string name;
        QWidget* widget = nullptr;
        QAction* action = nullptr;
        Binding binding;
        ItemState shown;
        bool drawn = false;
    };

    void addEntry(Entry entry, QObject* o);
    void renderAction(Entry& entry, const ItemState& s);
    void renderWidget(Entry& entry, const ItemState& s);
    void showCaption(const Entry& entry, const ItemState& s);

    StateOf stateOf_;
    std::function<std::string(const std::string&)> buttonHelp_;
    std::function<void(const QString&)> announced_;
    std::vector<Entry> entries_;
    std::map<const QObject*, std::size_t> byObject_;
    std::map<std::string, std::size_t> byName_;
};

} // namespace telim
