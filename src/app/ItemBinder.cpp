#include "app/ItemBinder.h"

#include "app/FormWidgets.h"
#include "app/StatusLabel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace telim {

namespace {

QColor colourOf(std::uint32_t rgb) {
    return QColor(static_cast<QRgb>(0xFF000000u | rgb));
}

/// A text box's palette: its own colour when it has one, else the window's colour when it is
/// locked, else the system's.
QPalette boxPalette(bool locked, std::uint32_t rgb) {
    QPalette palette = QApplication::palette("QLineEdit");
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        if (rgb != ItemState::kSystemColour) palette.setColor(group, QPalette::Base, colourOf(rgb));
        else if (locked)
            palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
    }
    return palette;
}

/// A button's face in `rgb` (0xRRGGBB), or the system's button face.
QPalette facePalette(const QWidget* w, std::uint32_t rgb) {
    QPalette palette = QApplication::palette(w);
    if (rgb != ItemState::kSystemColour)
        for (auto group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::Button, colourOf(rgb));
    return palette;
}

/// What a screen reader calls a value label: what the value stands for, then the value and
/// its unit ("Remote RSSI: -54.5 dBm"); only what it stands for while it shows nothing.
QString spokenValue(const QString& what, const QString& value, const QString& unit) {
    const QString shown = value.trimmed();
    if (shown.isEmpty()) return what;
    QString spoken = what + QStringLiteral(": ") + shown;
    if (!unit.isEmpty()) spoken += QLatin1Char(' ') + unit;
    return spoken;
}

} // namespace

ItemBinder::ItemBinder(StateOf stateOf) : stateOf_(std::move(stateOf)) {}

void ItemBinder::add(const std::string& name, QWidget* w, Binding binding) {
    Entry entry;
    entry.name = name;
    entry.widget = w;
    entry.binding = std::move(binding);
    addEntry(std::move(entry), w);
}

void ItemBinder::add(const std::string& name, QAction* a) {
    Entry entry;
    entry.name = name;
    entry.action = a;
    addEntry(std::move(entry), a);
}

void ItemBinder::addEntry(Entry entry, QObject* o) {
    o->setObjectName(q(entry.name));
    byObject_[o] = entries_.size();
    byName_[entry.name] = entries_.size();
    entries_.push_back(std::move(entry));
}

void ItemBinder::setButtonHelp(std::function<std::string(const std::string& name)> help) {
    buttonHelp_ = std::move(help);
}

void ItemBinder::setAnnounced(std::function<void(const QString& message)> announced) {
    announced_ = std::move(announced);
}

// ---- rendering ------------------------------------------------------------------------------

void ItemBinder::render() {
    for (Entry& entry : entries_) {
        if (!entry.binding.rendered) continue;
        const ItemState& s = stateOf_(entry.name);
        if (entry.action) renderAction(entry, s);
        else renderWidget(entry, s);
        entry.shown = s;
        entry.drawn = true;
    }
}

void ItemBinder::renderAction(Entry& entry, const ItemState& s) {
    QAction* a = entry.action;
    const QSignalBlocker block(a);
    if (!entry.drawn || s.caption != entry.shown.caption) a->setText(q(s.caption));
    if (a->isCheckable() && a->isChecked() != s.checked) a->setChecked(s.checked);
    if (!entry.drawn || s.enabled != entry.shown.enabled) a->setEnabled(s.enabled);
    if (!entry.drawn || s.visible != entry.shown.visible) a->setVisible(s.visible);
}

void ItemBinder::renderWidget(Entry& entry, const ItemState& s) {
    QWidget* w = entry.widget;
    const QSignalBlocker block(w);
    const bool first = !entry.drawn;
    const ItemState& was = entry.shown;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // Compared with what the box shows: setting the same text again moves the caret.
        const QString text = q(s.caption);
        if (entry.binding.caption && edit->text() != text) edit->setText(text);
        const bool locked = entry.binding.readOnly || s.locked;
        const bool lockChanged = first || s.locked != was.locked;
        if (lockChanged) edit->setReadOnly(locked);
        if (first ? locked || s.background != ItemState::kSystemColour
                  : lockChanged || s.background != was.background)
            edit->setPalette(boxPalette(locked, s.background));
    } else {
        if (entry.binding.caption && (first || s.caption != was.caption)) showCaption(entry, s);
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (button && button->isCheckable() && button->isChecked() != s.checked)
            button->setChecked(s.checked);
        if (first ? s.background != ItemState::kSystemColour : s.background != was.background)
            w->setPalette(facePalette(w, s.background));
    }
    if (qobject_cast<StatusLabel*>(w) && (first || s.detail != was.detail)) {
        // A status line's cause and cure: the tooltip, and what a screen reader reads after
        // the message ("Status message" when there is nothing more to say).
        w->setToolTip(q(s.detail));
        w->setAccessibleDescription(s.detail.empty() ? QStringLiteral("Status message")
                                                     : q(s.detail));
    }
    if (buttonHelp_ && qobject_cast<QPushButton*>(w)) {
        // Some help texts follow other items' states, so it is compared every time.
        const QString help = q(buttonHelp_(entry.name));
        if (w->accessibleDescription() != help) w->setAccessibleDescription(help);
    }
    if (first || s.enabled != was.enabled) w->setEnabled(s.enabled);
    if (first || s.visible != was.visible) w->setVisible(s.visible);
}

void ItemBinder::showCaption(const Entry& entry, const ItemState& s) {
    QWidget* w = entry.widget;
    const QString caption = q(s.caption);
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(caption);
        button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    } else if (auto* status = qobject_cast<StatusLabel*>(w);
               status && entry.drawn && !caption.isEmpty()) {
        // A new status message is spoken by a screen reader.
        status->announce(caption);
        if (announced_) announced_(status->text());
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        // Help, status and value lines: a screen reader reads what they show.
        label->setText(caption);
        label->setAccessibleName(
            entry.binding.valueName.isEmpty()
                ? caption
                : spokenValue(entry.binding.valueName, caption, entry.binding.unit));
    }
}

// ---- lookups --------------------------------------------------------------------------------

QWidget* ItemBinder::widget(const std::string& name) const {
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : entries_[found->second].widget;
}

const std::string* ItemBinder::nameOf(const QObject* o) const {
    auto found = byObject_.find(o);
    return found == byObject_.end() ? nullptr : &entries_[found->second].name;
}

std::vector<QWidget*> ItemBinder::widgets() const {
    std::vector<QWidget*> out;
    for (const Entry& entry : entries_)
        if (entry.widget) out.push_back(entry.widget);
    return out;
}

} // namespace telim
