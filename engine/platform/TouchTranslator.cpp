/*
 * Follows each touch from Begin to End or Cancel in a fixed table of fingers and pushes the
 * matching pointer events to Input. A slot's index is the finger number, and its down flag alone
 * says whether the slot is taken. SetView must come first: until then the window is 0 by 0, no
 * position is inside it, and every End turns into a cancel. The same table tells the mouse path
 * which presses merely repeat a finger.
 */
#include "engine/platform/TouchTranslator.h"

namespace eng {

namespace {
// How close (in pixels) to a finger a mouse press counts as the finger's copy: the window
// system puts the pointer exactly where the finger is.
constexpr float kCopyRadius = 2.0f;
}  // namespace

void TouchTranslator::SetView(double width, double height, double scaleX, double scaleY) {
    width_ = width;
    height_ = height;
    scaleX_ = scaleX > 0 ? scaleX : 1.0;
    scaleY_ = scaleY > 0 ? scaleY : 1.0;
}

// Flips y before scaling: in a window 600 high at scale 2, (50, 100) becomes (100, 1000).
Vector2 TouchTranslator::ToPixels(double x, double y) const {
    return {float(x * scaleX_), float((height_ - y) * scaleY_)};
}

// The far edges are outside: with a width of 800, x = 799.5 is in and x = 800 is out.
bool TouchTranslator::Inside(double x, double y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
}

int TouchTranslator::Find(std::uint64_t systemId) const {
    for (int i = 0; i < Input::kMaxTouches; ++i)
        if (fingers_[std::size_t(i)].down && fingers_[std::size_t(i)].systemId == systemId)
            return i;
    return -1;
}

int TouchTranslator::FreeSlot() const {
    for (int i = 0; i < Input::kMaxTouches; ++i)
        if (!fingers_[std::size_t(i)].down) return i;
    return -1;
}

int TouchTranslator::Handle(std::uint64_t systemId, TouchPhase phase, double x, double y) {
    const Vector2 pixels = ToPixels(x, y);
    int finger = Find(systemId);
    if (phase == TouchPhase::Begin) {
        if (finger >= 0) {
            // The end of this touch never came: let go of what it held, then start over.
            Finger& stale = fingers_[std::size_t(finger)];
            stale.down = false;
            Input::PushPointer(PointerPhase::Cancel, finger, stale.position);
        }
        // A stale touch has freed its slot by now, so it can always restart, perhaps under a lower
        // number than before.
        finger = FreeSlot();
        if (finger < 0) return -1;
        fingers_[std::size_t(finger)] = {true, systemId, pixels};
        Input::PushPointer(PointerPhase::Down, finger, pixels);
        return finger;
    }
    if (finger < 0) return -1;
    Finger& f = fingers_[std::size_t(finger)];
    // Kept up to date because CancelAll and FingerNear work from the stored position.
    f.position = pixels;
    switch (phase) {
        case TouchPhase::Move:
            Input::PushPointer(PointerPhase::Move, finger, pixels);
            break;
        case TouchPhase::End:
            f.down = false;
            Input::PushPointer(Inside(x, y) ? PointerPhase::Up : PointerPhase::Cancel, finger,
                               pixels);
            break;
        case TouchPhase::Cancel:
        // Begin has returned above; it is listed only so that the switch names every phase.
        case TouchPhase::Begin:
            f.down = false;
            Input::PushPointer(PointerPhase::Cancel, finger, pixels);
            break;
    }
    return finger;
}

bool TouchTranslator::IsCopyOfFinger(bool press, Vector2 pixels) {
    if (press) {
        mousePressCopied_ = FingerNear(pixels, kCopyRadius);
        return mousePressCopied_;
    }
    // The release gets the answer its press got, wherever the pointer is now, since the finger may
    // already have lifted. Reading the answer also clears it.
    const bool copied = mousePressCopied_;
    mousePressCopied_ = false;
    return copied;
}

void TouchTranslator::CancelAll() {
    mousePressCopied_ = false;
    for (int i = 0; i < Input::kMaxTouches; ++i) {
        Finger& f = fingers_[std::size_t(i)];
        if (!f.down) continue;
        f.down = false;
        Input::PushPointer(PointerPhase::Cancel, i, f.position);
    }
}

int TouchTranslator::activeCount() const {
    int n = 0;
    for (const Finger& f : fingers_) n += f.down ? 1 : 0;
    return n;
}

bool TouchTranslator::active(int finger) const {
    // The range test lets callers pass the -1 that Handle returns for an ignored touch.
    return finger >= 0 && finger < Input::kMaxTouches && fingers_[std::size_t(finger)].down;
}

bool TouchTranslator::FingerNear(Vector2 pixels, float radius) const {
    for (const Finger& f : fingers_) {
        if (!f.down) continue;
        const float dx = f.position.x - pixels.x, dy = f.position.y - pixels.y;
        // Squared distances avoid a root. With radius 2, an offset of (1, 1) gives 2 <= 4 and
        // matches; (2, 1) gives 5 and does not.
        if (dx * dx + dy * dy <= radius * radius) return true;
    }
    return false;
}

}  // namespace eng
