#pragma once

// The built-in names of the language, one row each. The compiler reads a row's name, argument
// count and parameter kinds; the interpreter reads the same row's handler. Adding a command is
// adding a row here and, for an interpreter command, its handler function (BuiltinHandlers.h).
//
// Parameter kinds, one letter per parameter; the last letter repeats:
//   'i' an integer   'd' a real number   's' a text   'e' any value, kept as written
//   'v' a variable the command writes (passed by reference)
//   'a' a whole variable the command reads or changes as an array (passed by reference)
//   'm' the name of a module (#module), passed as the module's number
//   'l' a label (*name), passed as a label value    'L' a label or any value
//   'j' (first only) the optional word "goto" or "gosub" after the command's name, passed as
//       0 or 1 ahead of the parameters written
// The compiler passes 'v' and 'a' parameters by reference and everything else by value; the
// handlers convert values with Interpreter::IntArg/DoubleArg/StringArg.
//
// handler: Host for what the runtime's host carries out (window, drawing, sound, input), or the
// name of the interpreter's own handler in namespace hsp::builtin.

//        name       Id         min max kinds    handler
#define HSP_COMMAND_LIST(X)                          \
    X(mes,       Mes,       0, 2, "si",     Host)      \
    X(pos,       Pos,       0, 2, "i",      Host)      \
    X(color,     Color,     0, 3, "i",      Host)      \
    X(cls,       Cls,       0, 1, "i",      Host)      \
    X(screen,    Screen,    0, 8, "i",      Host)      \
    X(title,     Title,     1, 1, "s",      Host)      \
    X(wait,      Wait,      0, 1, "i",      Host)      \
    X(await,     Await,     0, 1, "i",      Host)      \
    X(randomize, Randomize, 0, 1, "i",      Randomize) \
    X(mmload,    Mmload,    1, 3, "sii",    Host)      \
    X(mmplay,    Mmplay,    0, 1, "i",      Host)      \
    X(mmstop,    Mmstop,    0, 1, "i",      Host)      \
    X(dialog,    Dialog,    0, 3, "sis",    Host)      \
    X(boxf,      Boxf,      0, 4, "i",      Host)      \
    X(line,      Line,      0, 4, "i",      Host)      \
    X(circle,    Circle,    0, 5, "i",      Host)      \
    X(redraw,    Redraw,    0, 5, "i",      Host)      \
    X(font,      Font,      0, 4, "siii",   Host)      \
    X(getkey,    Getkey,    1, 2, "vi",     Host)      \
    X(stick,     Stick,     1, 3, "vi",     Host)      \
    X(dim,       Dim,       1, 5, "ai",     Dim)       \
    X(ddim,      Ddim,      1, 5, "ai",     Dim)       \
    X(sdim,      Sdim,      1, 6, "ai",     Dim)       \
    X(ldim,      Ldim,      1, 5, "ai",     Dim)       \
    X(dimtype,   Dimtype,   2, 6, "aii",    Dim)       \
    X(logmes,    Logmes,    1, 1, "s",      Logmes)    \
    X(assert,    Assert,    0, 1, "i",      Assert)    \
    X(exist,     Exist,     1, 1, "s",      Exist)     \
    X(picload,   Picload,   1, 2, "si",     Host)      \
    X(bmpsave,   Bmpsave,   1, 1, "s",      Host)      \
    X(gsel,      Gsel,      0, 2, "i",      Host)      \
    X(gmode,     Gmode,     0, 4, "i",      Host)      \
    X(buffer,    Buffer,    0, 4, "i",      Host)      \
    X(bgscr,     Bgscr,     0, 8, "i",      Host)      \
    X(gcopy,     Gcopy,     0, 5, "i",      Host)      \
    X(gzoom,     Gzoom,     0, 8, "i",      Host)      \
    X(grotate,   Grotate,   0, 6, "iiidi",  Host)      \
    X(gsquare,   Gsquare,   3, 5, "iv",     Host)      \
    X(grect,     Grect,     0, 5, "iidi",   Host)      \
    X(gradf,     Gradf,     0, 7, "i",      Host)      \
    X(pset,      Pset,      0, 2, "i",      Host)      \
    X(pget,      Pget,      0, 2, "i",      Host)      \
    X(celload,   Celload,   1, 3, "sii",    Host)      \
    X(celdiv,    Celdiv,    1, 5, "i",      Host)      \
    X(celput,    Celput,    0, 5, "iiddd",  Host)      \
    X(hsvcolor,  Hsvcolor,  0, 3, "i",      Host)      \
    X(syscolor,  Syscolor,  0, 1, "i",      Host)      \
    X(rgbcolor,  Rgbcolor,  0, 1, "i",      Host)      \
    X(sysfont,   Sysfont,   0, 1, "i",      Host)      \
    X(width,     Width,     0, 5, "i",      Host)      \
    X(groll,     Groll,     0, 2, "i",      Host)      \
    X(palette,   Palette,   0, 5, "i",      Host)      \
    X(palcolor,  Palcolor,  0, 1, "i",      Host)      \
    X(getpal,    Getpal,    0, 1, "i",      Host)      \
    X(mouse,     Mouse,     0, 3, "i",      Host)      \
    X(button,    Button,    3, 3, "jsl",    Host)      \
    X(input,     Input,     1, 4, "vi",     Host)      \
    X(mesbox,    Mesbox,    1, 5, "vi",     Host)      \
    X(chkbox,    Chkbox,    2, 2, "sv",     Host)      \
    X(combox,    Combox,    1, 3, "vis",    Host)      \
    X(listbox,   Listbox,   1, 3, "vis",    Host)      \
    X(objsize,   Objsize,   0, 3, "i",      Host)      \
    X(objprm,    Objprm,    2, 2, "ie",     Host)      \
    X(objmode,   Objmode,   0, 2, "i",      Host)      \
    X(objsel,    Objsel,    0, 1, "i",      Host)      \
    X(clrobj,    Clrobj,    0, 2, "i",      Host)      \
    X(objcolor,  Objcolor,  0, 3, "i",      Host)      \
    X(objenable, Objenable, 1, 2, "i",      Host)      \
    X(objskip,   Objskip,   1, 2, "i",      Host)      \
    X(objimage,  Objimage,  0, 7, "i",      Host)      \
    X(notesel,   Notesel,   1, 1, "v",      Library)   \
    X(noteunsel, Noteunsel, 0, 0, "i",      Library)   \
    X(noteadd,   Noteadd,   1, 3, "sii",    Library)   \
    X(notedel,   Notedel,   1, 1, "i",      Library)   \
    X(noteget,   Noteget,   1, 2, "vi",     Library)   \
    X(noteload,  Noteload,  1, 2, "si",     Library)   \
    X(notesave,  Notesave,  1, 1, "s",      Library)   \
    X(split,     Split,     3, 64, "ssv",   Library)   \
    X(strrep,    Strrep,    3, 3, "vss",    Library)   \
    X(getstr,    Getstr,    3, 5, "vvi",    Library)   \
    X(cnvstow,   Cnvstow,   2, 2, "vs",     Library)   \
    X(poke,      Poke,      2, 3, "vie",    Library)   \
    X(wpoke,     Wpoke,     2, 3, "vi",     Library)   \
    X(lpoke,     Lpoke,     2, 3, "vi",     Library)   \
    X(memset,    Memset,    2, 4, "vi",     Library)   \
    X(memcpy,    Memcpy,    3, 5, "vvi",    Library)   \
    X(memexpand, Memexpand, 2, 2, "vi",     Library)   \
    X(bload,     Bload,     2, 4, "svi",    Library)   \
    X(bsave,     Bsave,     2, 4, "svi",    Library)   \
    X(dirlist,   Dirlist,   2, 3, "vsi",    Library)   \
    X(chdir,     Chdir,     1, 1, "s",      Library)   \
    X(mkdir,     Mkdir,     1, 1, "s",      Library)   \
    X(delete,    Delete,    1, 1, "s",      Library)   \
    X(bcopy,     Bcopy,     2, 2, "s",      Library)   \
    X(sortval,   Sortval,   1, 2, "ai",     Library)   \
    X(sortstr,   Sortstr,   1, 2, "ai",     Library)   \
    X(sortnote,  Sortnote,  1, 2, "vi",     Library)   \
    X(sortget,   Sortget,   2, 2, "vi",     Library)   \
    X(onkey,     Onkey,     2, 2, "jL",     Interrupt) \
    X(onclick,   Onclick,   2, 2, "jL",     Interrupt) \
    X(onexit,    Onexit,    2, 2, "jL",     Interrupt) \
    X(onerror,   Onerror,   2, 2, "jL",     Interrupt) \
    X(mci,       Mci,       1, 1, "s",      Host)

//        name       Id         min max kinds    handler
#define HSP_FUNCTION_LIST(X)                         \
    X(int,       Int,       1, 1, "e",      ToInt)     \
    X(double,    Double,    1, 1, "e",      ToDouble)  \
    X(str,       Str,       1, 1, "e",      ToStr)     \
    X(strlen,    Strlen,    1, 1, "s",      Strlen)    \
    X(abs,       Abs,       1, 1, "i",      Abs)       \
    X(absf,      Absf,      1, 1, "d",      Absf)      \
    X(sin,       Sin,       1, 1, "d",      Sin)       \
    X(cos,       Cos,       1, 1, "d",      Cos)       \
    X(tan,       Tan,       1, 1, "d",      Tan)       \
    X(atan,      Atan,      1, 2, "d",      Atan)      \
    X(sqrt,      Sqrt,      1, 1, "d",      Sqrt)      \
    X(limit,     Limit,     2, 3, "i",      Limit)     \
    X(limitf,    Limitf,    2, 3, "d",      Limitf)    \
    X(rnd,       Rnd,       1, 1, "i",      Rnd)       \
    X(length,    Length,    1, 1, "a",      Length)    \
    X(length2,   Length2,   1, 1, "a",      Length)    \
    X(powf,      Powf,      2, 2, "d",      Powf)      \
    X(expf,      Expf,      1, 1, "d",      Expf)      \
    X(logf,      Logf,      1, 1, "d",      Logf)      \
    X(instr,     Instr,     2, 3, "sis",    Instr)     \
    X(strmid,    Strmid,    3, 3, "sii",    Strmid)    \
    X(gettime,   Gettime,   1, 1, "i",      Gettime)   \
    X(deg2rad,   Deg2rad,   1, 1, "d",      Deg2rad)   \
    X(rad2deg,   Rad2deg,   1, 1, "d",      Rad2deg)   \
    X(strf,      Strf,      1, 16, "se",    Strf)      \
    X(varuse,    Varuse,    1, 1, "v",      Varuse)    \
    X(varsize,   Varsize,   1, 1, "v",      Varsize)   \
    X(sysinfo,   Sysinfo,   1, 1, "i",      Sysinfo)   \
    X(vartype,   Vartype,   1, 1, "a",      Vartype)   \
    X(length3,   Length3,   1, 1, "a",      Length)    \
    X(length4,   Length4,   1, 1, "a",      Length)    \
    X(peek,      Peek,      1, 2, "vi",     Library)   \
    X(wpeek,     Wpeek,     1, 2, "vi",     Library)   \
    X(lpeek,     Lpeek,     1, 2, "vi",     Library)   \
    X(noteinfo,  Noteinfo,  0, 1, "i",      Library)   \
    X(strtrim,   Strtrim,   1, 3, "sii",    Library)   \
    X(cnvwtos,   Cnvwtos,   1, 1, "v",      Library)   \
    X(notefind,  Notefind,  1, 2, "si",     Library)   \
    X(getpath,   Getpath,   2, 2, "si",     Library)   \
    X(ginfo,     Ginfo,     1, 1, "i",      Host)

// System variables: name, Id.
#define HSP_SYSVAR_LIST(X) \
    X(cnt, Cnt) X(stat, Stat) X(refstr, Refstr) X(refdval, Refdval) X(strsize, Strsize)  \
    X(dir_cur, DirCur) X(dir_exe, DirExe) X(looplev, Looplev) X(sublev, Sublev)          \
    X(mousex, Mousex) X(mousey, Mousey) X(hwnd, Hwnd) X(notemax, Notemax) X(notesize, Notesize)  \
    X(iparam, Iparam) X(wparam, Wparam) X(lparam, Lparam) X(mousew, Mousew) X(dir_cmdline, DirCmdline)

// The language's standard names that this runtime does not carry out yet. The compiler says so
// ("命令「gsel」はまだ使えません") instead of calling them unknown; the editor can tell them from
// names that are not the language's at all. A row moves up into the lists above when it is built.
#define HSP_PLANNED_COMMAND_LIST(X)                                                                \
    X(axobj) X(chgdisp) X(sendmsg)       \
    X(alloc) X(dupptr)                                       \
    X(chdpm) X(memfile)                                                                          \
    X(mmvol) X(mmpan) X(exec) X(oncmd) X(run) X(exgoto) X(setease)

#define HSP_PLANNED_FUNCTION_LIST(X)                                                               \
    X(callfunc) X(cnvatos) X(cnvstoa) X(dirinfo) X(libptr) X(objinfo)     \
    X(varptr) X(getease) X(geteasef) X(mmstat)

#define HSP_PLANNED_SYSVAR_LIST(X)                                                                 \
    X(hspstat) X(hspver) X(err) X(dir_win) X(dir_sys) X(dir_desktop) X(dir_mydoc) \
    X(dir_tv) X(hinstance) X(hdc)
