// Ctrl+C and SIGTERM as a request to stop: a program that catches them ends in its own time, the way
// a console program's control handler lets it.
#pragma once

namespace fennic::win32 {

// From now on SIGINT and SIGTERM only note the request instead of ending the program.
void CatchInterrupts();
// True once such a signal came after CatchInterrupts.
bool InterruptRequested();

}  // namespace fennic::win32
