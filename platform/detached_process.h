#pragma once

#include <string>
#include <vector>

namespace vamba
{
/** Starts `command` (a program looked up in PATH, then its arguments, each handed over as it is,
    no shell in between) as a process of its own that this one never waits for and never leaves
    behind as a zombie: a short-lived middle process starts it and ends at once, is reaped here, and
    the program is then the system's to reap. True when the program was started; false when it
    could not be (not found, not executable, no process to be had). */
bool start_detached_process (const std::vector<std::string>& command);
} // namespace vamba
