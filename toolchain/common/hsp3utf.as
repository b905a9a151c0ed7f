; hsp3utf.as : scripts whose texts are UTF-8.
; A program that includes this header keeps its texts in UTF-8: strlen("表") is 3 and strmid
; cuts UTF-8 bytes. Without it, texts are the bytes of code page 932 (Shift_JIS), where "表" is 2.
; The compiler reads a UTF-8 or a code page 932 source alike; only the texts' bytes change.
; Unlike the Windows header it names no other runtime: the one runtime runs every script.

#ifndef __hsp3utf__
#define global __hsp3utf__
#endif
