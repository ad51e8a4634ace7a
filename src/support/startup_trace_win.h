#pragma once
// Where start-up time goes: named QueryPerformanceCounter marks taken through the creation sequence.
// Taking a mark costs a counter read; the marks are written out only for the start-up benchmark, which
// names a file in the test seam SLATEKEEPER_STARTUP_TRACE.
namespace sk::startup_trace {

// `name` must outlive the process (a literal). Marks past the fixed capacity are dropped.
void mark(const char* name);
// Writes "<counter> <frequency> <name>" lines to the seam's file, once; nothing without the seam.
void write_out();

}  // namespace sk::startup_trace
