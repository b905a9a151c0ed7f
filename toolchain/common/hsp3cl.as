; hsp3cl.as : programs that run on the console.
; A program that includes this header has no window: mes writes its text to standard output and
; input reads one line of standard input into its variable.

#ifndef __hsp3cl__
#define global __hsp3cl__
#runtime "hsp3cl"
#endif
