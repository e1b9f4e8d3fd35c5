/*
 * Drives the viewer's state from window events. Each receive formats the byte in the current
 * display form and appends it to the buffer and, unless updating is stopped, to the shown text.
 * Every replacement of the shown text goes through replaceShown, which bumps the revision. An
 * append that drops old text bumps the revision too.
 */
#include "service/CalibrationViewer.h"

namespace telim {

CalibrationViewer::CalibrationViewer(std::size_t limit) : buffer_(limit), shown_(limit) {}

void CalibrationViewer::open() {
    open_ = true;
    setStopUpdate(false);
    counter_.reset();
}

void CalibrationViewer::close() {
    buffer_.clear();
    replaceShown({});
    open_ = false;
}

void CalibrationViewer::receive(std::uint8_t code) {
    if (!open_) return;
    const std::string piece = displayPiece(display_, code);
    buffer_.append(piece);
    // Both texts drop their oldest part by the same rule, so while updating they stay equal.
    if (!stopUpdate_ && shown_.append(piece)) ++revision_;
    counter_.increment();
}

void CalibrationViewer::setStopUpdate(bool on) {
    // Only the change from stopped to updating refills, catching up on what arrived while the
    // shown text was frozen.
    const bool refill = stopUpdate_ && !on;
    stopUpdate_ = on;
    if (refill) replaceShown(buffer_.text());
}

void CalibrationViewer::clear() {
    buffer_.clear();
    replaceShown({});
    counter_.reset();
}

void CalibrationViewer::load(std::string_view text, std::size_t items) {
    buffer_.assign(text);
    replaceShown(buffer_.text());
    counter_.set(items);
}

void CalibrationViewer::reset() {
    open_ = false;
    stopUpdate_ = false;
    display_ = ViewerDisplay::Decimal;
    buffer_.clear();
    replaceShown({});
    counter_.reset();
}

void CalibrationViewer::replaceShown(std::string_view text) {
    shown_.assign(text);
    ++revision_;
}

} // namespace telim
