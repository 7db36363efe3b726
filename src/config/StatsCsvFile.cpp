#include "config/StatsCsvFile.h"

#include "config/OwnFile.h"
#include "monitor/StatsCsv.h"

namespace tolvar {

bool AppendStatsCsv(const std::string& path, const StatsSample& sample) {
    return AppendOwnFile(path, StatsCsvHeader(), StatsCsvLine(sample));
}

}  // namespace tolvar
