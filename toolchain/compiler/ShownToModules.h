#pragma once

// The front end is compiled with its symbols hidden, so that the compiler library shows nothing
// but its seventeen functions. The few functions that the runtime's window module calls are
// marked with this: the runtime executable, which the module resolves them against, then shows
// them. The compiler library still hides them, since it links the front end with
// --exclude-libs.
#if defined(__GNUC__) || defined(__clang__)
#define HSP_SHOWN_TO_MODULES __attribute__((visibility("default")))
#else
#define HSP_SHOWN_TO_MODULES
#endif
