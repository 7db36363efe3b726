#include "monitor/FirstShowQuery.h"

namespace tolvar {

bool FirstShowQuery::OnShown(bool serverRunning) {
    if (!serverRunning || asked_ || filled_) {
        return false;
    }
    asked_ = true;
    return true;
}

}  // namespace tolvar
