; hspdef.as : the standard constants and macros of HSP3 scripts.
; The compiler reads this file before every script, so its names are known whether or not a
; script includes it; including it again is harmless.
; Written for MorsiloStudio's own compiler and runtime from the language's documentation.

#ifndef __hspdef__
#define global __hspdef__

; Window modes of screen (and of buffer and bgscr), added together.
#define global screen_normal 0
#define global screen_palette 1
#define global screen_hide 2
#define global screen_fixedsize 4
#define global screen_tool 8
#define global screen_frame 16
#define global screen_offscreen 32
#define global screen_usergcopy 64

; Copy modes of gmode.
#define global gmode_gdi 0
#define global gmode_mem 1
#define global gmode_rgb0 2
#define global gmode_alpha 3
#define global gmode_rgb0alpha 4
#define global gmode_add 5
#define global gmode_sub 6
#define global gmode_pixela 7

; Styles of font, added together.
#define global font_normal 0
#define global font_bold 1
#define global font_italic 2
#define global font_underline 4
#define global font_strikeout 8
#define global font_antialias 16

; Modes of objmode.
#define global objmode_normal 0
#define global objmode_guifont 1
#define global objmode_usefont 2
#define global objmode_usecolor 4

; How notefind compares a line: the whole line, its start, anywhere in it.
#define global notefind_match 0
#define global notefind_first 1
#define global notefind_instr 2

; The Japanese fonts by their Windows names; the runtime shows them with a Japanese font of the
; machine it runs on.
#define global msgothic "ＭＳ ゴシック"
#define global msmincho "ＭＳ 明朝"

; The kinds of information ginfo gives.
#define global ginfo_mx ginfo(0)
#define global ginfo_my ginfo(1)
#define global ginfo_act ginfo(2)
#define global ginfo_sel ginfo(3)
#define global ginfo_wx1 ginfo(4)
#define global ginfo_wy1 ginfo(5)
#define global ginfo_wx2 ginfo(6)
#define global ginfo_wy2 ginfo(7)
#define global ginfo_vx ginfo(8)
#define global ginfo_vy ginfo(9)
#define global ginfo_sizex ginfo(10)
#define global ginfo_sizey ginfo(11)
#define global ginfo_winx ginfo(12)
#define global ginfo_winy ginfo(13)
#define global ginfo_mesx ginfo(14)
#define global ginfo_mesy ginfo(15)
#define global ginfo_r ginfo(16)
#define global ginfo_g ginfo(17)
#define global ginfo_b ginfo(18)
#define global ginfo_paluse ginfo(19)
#define global ginfo_dispx ginfo(20)
#define global ginfo_dispy ginfo(21)
#define global ginfo_cx ginfo(22)
#define global ginfo_cy ginfo(23)
#define global ginfo_intid ginfo(24)
#define global ginfo_newid ginfo(25)
#define global ginfo_sx ginfo(26)
#define global ginfo_sy ginfo(27)

; The kinds of information objinfo gives about an object.
#define global ctype objinfo_mode(%1) objinfo(%1, 0)
#define global ctype objinfo_bmscr(%1) objinfo(%1, 1)
#define global ctype objinfo_hwnd(%1) objinfo(%1, 2)

; The circle's ratio, as a real number.
#define global M_PI 3.14159265358979323846

#endif
