#pragma once
// Answers the modal dialogs a test provokes: polls for the active modal widget and hands
// each new one to the next step of a script, in order.
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

class ModalDriver {
public:
    using Step = std::function<void(QWidget* dialog)>;

    ModalDriver() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    }
    /// Adds the step that handles the next modal dialog.
    void then(Step step) {
        steps_.push_back(std::move(step));
        timer_.start();
    }
    /// Dialogs handled so far.
    int handled() const { return handled_; }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == last_ || !modal->isVisible()) return;
        if (steps_.empty()) {
            timer_.stop();
            return;
        }
        last_ = modal;
        Step step = std::move(steps_.front());
        steps_.pop_front();
        ++handled_;
        step(modal);
    }

    QTimer timer_;
    std::deque<Step> steps_;
    QPointer<QWidget> last_;
    int handled_ = 0;
};
