// ridavCheck: `ridav check`, the contract check for module authors.
//
//   ridav check MODULE|FOLDER [--json] [--only-failed]
//   ridav check --list [--json]
//
// Every module is checked in a process of its own (ridav started again with --child PATH), so a
// module that crashes fails the check "runs-to-end" with the signal or exception code, and the next
// module is still checked. The child loads the module as the program does, and runs the checks of
// ridavCheckRules on every writable format's own set and every set a codec of it hands out; it
// reports one JSON object per line as it goes:
//   {"event":"set","kind":"format"|"codec","name":"...","id":"..."}
//   {"event":"begin","check":"flag-bits"}
//   {"event":"end","check":"flag-bits","failures":[{"caption":"...","key":"x","seen":"..."}]}
//   {"event":"note","text":"..."}
//   {"event":"done"}
//
// JSON of the parent:
//   {"modules":[{"module":"/path/m.so","checks":[CHECK...],"sets":[{"kind":"format","name":"...",
//     "id":"{...}"|"0x04F71234","checks":[CHECK...]}],"notes":["..."]}],"passed":40,"failed":1}
//   CHECK: {"check":"flag-bits","rule":"...","passed":false,
//           "failures":[{"parameter":{"caption":"...","key":"x"|null}|null,"seen":"..."}]}
#pragma once

#include <string>
#include <vector>

// Exit codes of the command: 0 every check passed, 1 a check failed, 2 usage.
// AArguments are those after "check". Writes the report to standard output and usage errors to
// standard error.
int RunCheckCommand(const std::vector<std::wstring> &AArguments);
