// The demo show for tests that run it: made once for each build of its maker, then copied.
#pragma once

#include <string>

namespace fennic::test {

// Copies the demo show's files into `folder` (which may exist). The show is made by the demo show maker
// the first time and kept in the build's tests folder for every later test process: making it takes
// seconds, many more under the sanitizers, copying it milliseconds. False, with what the maker said in
// `said`, when it cannot be made or copied.
bool CopyDemoShow(const std::string& folder, std::string* said);

}  // namespace fennic::test
