#pragma once

#include <span>

#include "platform/DialogUnits.h"

namespace tolvar {

// A stretch [begin, end) along one axis, in pixels.
struct Span {
    int begin = 0;
    int end = 0;

    int Length() const { return end - begin; }
    bool operator==(const Span&) const = default;
};

enum class Axis { kHorizontal, kVertical };

// The room a control at `rect` may take along `axis` without covering another control: the
// stretch between the nearest of `others` before and after it that share its rows (along the
// horizontal axis) or its columns (along the vertical one), within `bounds`. Another control that
// already overlaps it closes the side where it reaches beyond it (both sides when it covers it),
// so the room can be smaller than `rect` itself: a control that overlaps a neighbour gets no more
// room toward it.
Span FreeRoom(const PixelRect& rect, std::span<const PixelRect> others, Span bounds, Axis axis);

// The side of a text that stays where it is when its control widens, or its middle.
enum class Anchor { kStart, kCentre, kEnd };

// Widens `span` to `need` pixels within `room`: first away from its anchor (a left-aligned text
// grows to the right), then, where that side is full, toward it. The result stays short of
// `need` when the room is too small, and never becomes narrower than `span`.
Span Widen(Span span, int need, Span room, Anchor anchor);

// Moves `span` as little as possible so that it lies inside `room`; a span longer than the room
// stays where it is.
Span MoveInto(Span span, Span room);

}  // namespace tolvar
