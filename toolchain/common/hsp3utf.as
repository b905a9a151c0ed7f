; hsp3utf.as : scripts written in UTF-8.
; MorsiloStudio's compiler reads UTF-8 and code page 932 sources alike and its runtime keeps every
; text in UTF-8, so this header only tells the script that it runs with UTF-8 texts. Unlike the
; Windows header it names no other runtime: the one runtime runs every script.

#ifndef __hsp3utf__
#define global __hsp3utf__
#endif
