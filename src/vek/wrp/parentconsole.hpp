#pragma once

namespace vek::wrp {

// A windowed program on Windows starts without a console. Started from one, it writes its
// standard output and error there all the same (its --help, --version and its messages):
// each of the two streams that goes nowhere is pointed at the console of the process that
// started it. Streams that already go somewhere (a pipe, a file) are left as they are.
// Elsewhere it does nothing.
void useParentConsole();

}  // namespace vek::wrp
