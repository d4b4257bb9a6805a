// Where a window stands that the platform cannot move once shown.
#include "shell/staying_place.h"

void StayingPlace::beforeWrite(bool shows, bool platformMovesShown, const PlaceRect& now) {
    if (!stays_ && shows && !platformMovesShown) {
        stays_ = true;
        placed_ = now;
        shownAt_ = now;
    }
}

void StayingPlace::moveTo(int left, int top) {
    placed_.left = left;
    placed_.top = top;
}

void StayingPlace::resizeTo(int width, int height) {
    placed_.width = width;
    placed_.height = height;
}
