#include "platform/FreeRoom.h"

#include <algorithm>

namespace tolvar {
namespace {

// `rect` along and across the axis.
Span Along(const PixelRect& rect, Axis axis) {
    return axis == Axis::kHorizontal ? Span{rect.x, rect.x + rect.width}
                                     : Span{rect.y, rect.y + rect.height};
}

Span Across(const PixelRect& rect, Axis axis) {
    return Along(rect, axis == Axis::kHorizontal ? Axis::kVertical : Axis::kHorizontal);
}

bool Overlap(Span a, Span b) {
    return a.begin < b.end && b.begin < a.end;
}

}  // namespace

Span FreeRoom(const PixelRect& rect, std::span<const PixelRect> others, Span bounds, Axis axis) {
    const Span own = Along(rect, axis);
    const Span ownAcross = Across(rect, axis);
    Span room = bounds;
    for (const PixelRect& other : others) {
        if (other.width <= 0 || other.height <= 0 || !Overlap(Across(other, axis), ownAcross)) {
            continue;
        }
        const Span span = Along(other, axis);
        bool before = span.end <= own.begin;
        bool after = span.begin >= own.end;
        if (!before && !after) {
            // It overlaps: it blocks the side where it reaches beyond us, both when it covers
            // us, and the side of its centre when it lies within us (centres compared doubled).
            before = span.begin < own.begin;
            after = span.end > own.end;
            if (!before && !after) {
                after = span.begin + span.end > own.begin + own.end;
                before = !after;
            }
        }
        if (after) {
            room.end = std::min(room.end, span.begin);
        }
        if (before) {
            room.begin = std::max(room.begin, span.end);
        }
    }
    return room;
}

Span Widen(Span span, int need, Span room, Anchor anchor) {
    const int extra = need - span.Length();
    if (extra <= 0) {
        return span;
    }
    const int freeBefore = std::max(0, span.begin - room.begin);
    const int freeAfter = std::max(0, room.end - span.end);
    int before = 0;
    int after = 0;
    switch (anchor) {
        case Anchor::kStart:
            after = std::min(extra, freeAfter);
            before = std::min(extra - after, freeBefore);
            break;
        case Anchor::kEnd:
            before = std::min(extra, freeBefore);
            after = std::min(extra - before, freeAfter);
            break;
        case Anchor::kCentre:
            before = std::min(extra / 2, freeBefore);
            after = std::min(extra - before, freeAfter);
            before = std::min(extra - after, freeBefore);
            break;
    }
    return Span{span.begin - before, span.end + after};
}

Span MoveInto(Span span, Span room) {
    const int length = span.Length();
    if (length > room.Length()) {
        return span;
    }
    const int begin = std::clamp(span.begin, room.begin, room.end - length);
    return Span{begin, begin + length};
}

}  // namespace tolvar
