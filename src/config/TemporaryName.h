#pragma once

#include <sys/types.h>

#include <string>

namespace tolvar {

// A save writes "<target>.tmp-<pid>-<serial>-<nonce>" beside its target. The writer's process
// number in the name lets a later save tell the leftovers of a process that has ended (a crash,
// a kill) from a save that is still under way.
std::string TemporaryName(const std::string& targetName, pid_t writer, unsigned serial,
                          unsigned nonce);

// The writer's process number when `entry` is exactly a temporary name of `targetName`, else 0.
pid_t TemporaryWriter(const std::string& targetName, const std::string& entry);

}  // namespace tolvar
