// Where a window stands where the platform cannot move it once it shows (Wayland), decided apart
// from any display. Until then the window follows every place and size written to it; from the
// first write after it shows, it stays where and as large as it showed, the place and size
// written are kept here, and the window shows only the part of itself that would stand at that
// place: its own rectangle of the size written, shifted by shift().
#pragma once

struct PlaceRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PlaceRect&) const = default;
};

class StayingPlace {
public:
    // Called before each write of a place or size, with whether the window shows, whether the
    // platform moves shown windows, and the window's geometry now. The first such write to a
    // shown window that the platform cannot move makes the window stay.
    void beforeWrite(bool shows, bool platformMovesShown, const PlaceRect& now);
    // Whether the window stays: writes are kept here rather than applied.
    bool stays() const { return stays_; }
    // The place and size last written: kept here once the window stays, else `now`.
    PlaceRect placed(const PlaceRect& now) const { return stays_ ? placed_ : now; }
    // Writes kept while the window stays.
    void moveTo(int left, int top);
    void resizeTo(int width, int height);
    // How far the window's own rectangle stands from where it showed.
    int shiftX() const { return placed_.left - shownAt_.left; }
    int shiftY() const { return placed_.top - shownAt_.top; }

private:
    bool stays_ = false;
    PlaceRect placed_;
    PlaceRect shownAt_;
};
