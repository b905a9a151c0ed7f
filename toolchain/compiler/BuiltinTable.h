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
    X(logmes,    Logmes,    1, 1, "s",      Logmes)    \
    X(exist,     Exist,     1, 1, "s",      Exist)     \
    X(picload,   Picload,   1, 2, "si",     Host)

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
    X(limit,     Limit,     3, 3, "i",      Limit)     \
    X(limitf,    Limitf,    3, 3, "d",      Limitf)    \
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
    X(length3,   Length3,   1, 1, "a",      Length)    \
    X(length4,   Length4,   1, 1, "a",      Length)

// System variables: name, Id.
#define HSP_SYSVAR_LIST(X) \
    X(cnt, Cnt) X(stat, Stat) X(refstr, Refstr) X(refdval, Refdval) X(strsize, Strsize)  \
    X(dir_cur, DirCur) X(dir_exe, DirExe) X(looplev, Looplev) X(sublev, Sublev)          \
    X(mousex, Mousex) X(mousey, Mousey) X(hwnd, Hwnd)

// The language's standard names that this runtime does not carry out yet. The compiler says so
// ("命令「gsel」はまだ使えません") instead of calling them unknown; the editor can tell them from
// names that are not the language's at all. A row moves up into the lists above when it is built.
#define HSP_PLANNED_COMMAND_LIST(X)                                                                \
    X(axobj) X(bgscr) X(bmpsave) X(buffer) X(celdiv) X(celload) X(celput) X(chgdisp) X(gcopy)     \
    X(gmode) X(gradf) X(grect) X(groll) X(grotate) X(gsel) X(gsquare) X(gzoom) X(hsvcolor)        \
    X(palcolor) X(palette) X(pget) X(pset) X(syscolor) X(sysfont) X(width) X(sendmsg)            \
    X(button) X(chkbox) X(clrobj) X(combox) X(input) X(listbox) X(mesbox) X(objmode) X(objprm)   \
    X(objsel) X(objsize) X(objenable) X(objskip) X(objimage) X(objcolor)                         \
    X(alloc) X(dimtype) X(dup) X(dupptr) X(ldim) X(lpoke) X(memcpy) X(memexpand) X(memset)       \
    X(newlab) X(poke) X(wpoke)                                                                   \
    X(getstr) X(noteadd) X(notedel) X(noteget) X(noteload) X(notesave) X(notesel) X(noteunsel)   \
    X(split) X(strrep) X(cnvstow) X(sortval) X(sortstr) X(sortnote) X(sortget)                   \
    X(bcopy) X(bload) X(bsave) X(chdir) X(chdpm) X(delete) X(dirlist) X(memfile) X(mkdir)        \
    X(mci) X(mmvol) X(mmpan) X(mouse) X(exec) X(onexit) X(onerror) X(onkey) X(onclick) X(oncmd)  \
    X(run) X(exgoto) X(assert) X(setease)

#define HSP_PLANNED_FUNCTION_LIST(X)                                                               \
    X(callfunc) X(cnvwtos) X(cnvatos) X(cnvstoa) X(dirinfo) X(ginfo) X(libptr) X(lpeek)          \
    X(noteinfo) X(notefind) X(objinfo) X(peek) X(sysinfo) X(varptr) X(vartype) X(varsize)        \
    X(wpeek) X(getpath) X(strtrim) X(getease) X(geteasef) X(mmstat)

#define HSP_PLANNED_SYSVAR_LIST(X)                                                                 \
    X(hspstat) X(hspver) X(err) X(iparam) X(wparam) X(lparam) X(notemax) X(notesize) X(dir_win)  \
    X(dir_sys) X(dir_cmdline) X(dir_desktop) X(dir_mydoc) X(dir_tv) X(mousew) X(hinstance) X(hdc)
