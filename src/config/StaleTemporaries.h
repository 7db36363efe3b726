#pragma once

#include <string>

namespace tolvar {

// Removes the temporaries of `targetName` in `directory` that a save left behind when its process
// ended part-way. A temporary stays while its writer runs, or while a writer holds its lock (one
// whose process number this process cannot see, in another process namespace); files of any
// other name, and anything but a regular file, are never touched.
void RemoveStaleTemporaries(const std::string& directory, const std::string& targetName);

}  // namespace tolvar
