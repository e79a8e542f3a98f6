#pragma once
// A page has no native stack to walk, and a fault in the game ends as a JavaScript error that
// the page reports with its own stack; the fatal-signal report is left with no backtrace.
inline int backtrace(void**, int) { return 0; }
inline void backtrace_symbols_fd(void* const*, int, int) {}
