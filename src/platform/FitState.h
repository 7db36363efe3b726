#pragma once

#include <QSize>
#include <optional>

#include "platform/ControlFitStates.h"

namespace tolvar {

// What caption fitting (ControlFit.h) keeps for a window, held by the window itself.
struct FitState {
    std::optional<QSize> templateSize;  // the size the template gave the window
    std::optional<int> fitWidth;        // the width the last fit gave the window
    bool fitting = false;               // refit whenever a caption changes
    int deferrals = 0;                  // running FitDeferrals hold the refits back
    ControlFitStates controls;
};

}  // namespace tolvar
