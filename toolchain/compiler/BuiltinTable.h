#pragma once

// The built-in names of the language, one row each. The compiler reads a row's name, argument
// count and parameter kinds; the runtime reads the same row's handler. Adding a command is
// adding a row here and writing the function its handler names: a row whose function does not
// exist fails the build, so no command can fall through to "nothing happens".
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
// handler: who carries the command out, and which of its functions does.
//   Own(f)      the interpreter itself: hsp::commands::f or hsp::functions::f (BuiltinHandlers.h)
//   Host(f)     the runtime's host (waiting, sound, keys, dialogs): RuntimeHost::f
//   Draw(f)     the screens and drawing: GraphicsCommands::f
//   Objects(f)  the objects on a window (button, input, ...): WindowLayer::f
// The interpreter hands every row that is not its own to its Host; a test host sees them there
// by the command's Id. Rows may share a function (dim and ddim). A row's place in the list is
// its number in compiled objects, read by the runtime of the same build; nothing else may
// depend on it (code names rows by their Id).

//        name       Id         min max kinds    handler
#define HSP_COMMAND_LIST(X)                          \
    X(mes,       Mes,       0, 2, "si",     Host(Mes))                \
    X(pos,       Pos,       0, 2, "i",      Draw(Pos))                \
    X(color,     Color,     0, 3, "i",      Draw(Color))              \
    X(cls,       Cls,       0, 1, "i",      Draw(Cls))                \
    X(screen,    Screen,    0, 8, "i",      Host(OpenScreen))         \
    X(title,     Title,     1, 1, "s",      Draw(Title))              \
    X(wait,      Wait,      0, 1, "i",      Host(Wait))               \
    X(await,     Await,     0, 1, "i",      Host(Await))              \
    X(randomize, Randomize, 0, 1, "i",      Own(Randomize))           \
    X(mmload,    Mmload,    1, 3, "sii",    Host(Mmload))             \
    X(mmplay,    Mmplay,    0, 1, "i",      Host(Mmplay))             \
    X(mmstop,    Mmstop,    0, 1, "i",      Host(Mmstop))             \
    X(dialog,    Dialog,    0, 3, "sis",    Host(Dialog))             \
    X(boxf,      Boxf,      0, 4, "i",      Draw(Boxf))               \
    X(line,      Line,      0, 4, "i",      Draw(Line))               \
    X(circle,    Circle,    0, 5, "i",      Draw(Circle))             \
    X(redraw,    Redraw,    0, 5, "i",      Host(Redraw))             \
    X(font,      Font,      0, 4, "siii",   Draw(Font))               \
    X(getkey,    Getkey,    1, 2, "vi",     Host(Getkey))             \
    X(stick,     Stick,     1, 3, "vi",     Host(Stick))              \
    X(dim,       Dim,       1, 5, "ai",     Own(Dim))                 \
    X(ddim,      Ddim,      1, 5, "ai",     Own(Dim))                 \
    X(sdim,      Sdim,      1, 6, "ai",     Own(Dim))                 \
    X(ldim,      Ldim,      1, 5, "ai",     Own(Dim))                 \
    X(dimtype,   Dimtype,   2, 6, "aii",    Own(Dim))                 \
    X(logmes,    Logmes,    1, 1, "s",      Own(Logmes))              \
    X(assert,    Assert,    0, 1, "i",      Own(Assert))              \
    X(exist,     Exist,     1, 1, "s",      Own(Exist))               \
    X(picload,   Picload,   1, 2, "si",     Draw(Picload))            \
    X(bmpsave,   Bmpsave,   1, 1, "s",      Draw(Bmpsave))            \
    X(gsel,      Gsel,      0, 2, "i",      Draw(Gsel))               \
    X(gmode,     Gmode,     0, 4, "i",      Draw(Gmode))              \
    X(buffer,    Buffer,    0, 4, "i",      Draw(MakeBuffer))         \
    X(bgscr,     Bgscr,     0, 8, "i",      Draw(MakeBorderless))     \
    X(gcopy,     Gcopy,     0, 5, "i",      Draw(Gcopy))              \
    X(gzoom,     Gzoom,     0, 8, "i",      Draw(Gzoom))              \
    X(grotate,   Grotate,   0, 6, "iiidi",  Draw(Grotate))            \
    X(gsquare,   Gsquare,   3, 5, "iv",     Draw(Gsquare))            \
    X(grect,     Grect,     0, 5, "iidi",   Draw(Grect))              \
    X(gradf,     Gradf,     0, 7, "i",      Draw(Gradf))              \
    X(pset,      Pset,      0, 2, "i",      Draw(Pset))               \
    X(pget,      Pget,      0, 2, "i",      Draw(Pget))               \
    X(celload,   Celload,   1, 3, "sii",    Draw(Celload))            \
    X(celdiv,    Celdiv,    1, 5, "i",      Draw(Celdiv))             \
    X(celput,    Celput,    0, 5, "iiddd",  Draw(Celput))             \
    X(hsvcolor,  Hsvcolor,  0, 3, "i",      Draw(Hsvcolor))           \
    X(syscolor,  Syscolor,  0, 1, "i",      Draw(Syscolor))           \
    X(rgbcolor,  Rgbcolor,  0, 1, "i",      Draw(Rgbcolor))           \
    X(sysfont,   Sysfont,   0, 1, "i",      Draw(Sysfont))            \
    X(width,     Width,     0, 5, "i",      Draw(Width))              \
    X(groll,     Groll,     0, 2, "i",      Draw(Groll))              \
    X(palette,   Palette,   0, 5, "i",      Draw(Palette))            \
    X(palcolor,  Palcolor,  0, 1, "i",      Draw(PaletteColour))      \
    X(getpal,    Getpal,    0, 1, "i",      Draw(PaletteColour))      \
    X(mouse,     Mouse,     0, 3, "i",      Draw(Mouse))              \
    X(button,    Button,    3, 3, "jsl",    Objects(MakeButton))      \
    X(input,     Input,     1, 4, "vi",     Host(Input))              \
    X(mesbox,    Mesbox,    1, 5, "vi",     Objects(MakeMesbox))      \
    X(chkbox,    Chkbox,    2, 2, "sv",     Objects(MakeChkbox))      \
    X(combox,    Combox,    1, 3, "vis",    Objects(MakeCombox))      \
    X(listbox,   Listbox,   1, 3, "vis",    Objects(MakeListbox))     \
    X(objsize,   Objsize,   0, 3, "i",      Objects(SetObjectSize))   \
    X(objprm,    Objprm,    2, 2, "ie",     Objects(SetObjectParameter))\
    X(objmode,   Objmode,   0, 2, "i",      Objects(SetObjectMode))   \
    X(objsel,    Objsel,    0, 1, "i",      Objects(SelectObject))    \
    X(clrobj,    Clrobj,    0, 2, "i",      Objects(RemoveObjects))   \
    X(objcolor,  Objcolor,  0, 3, "i",      Objects(SetObjectColours))\
    X(objenable, Objenable, 1, 2, "i",      Objects(EnableObject))    \
    X(objskip,   Objskip,   1, 2, "i",      Objects(SetObjectSkip))   \
    X(objimage,  Objimage,  0, 7, "i",      Objects(SetButtonPicture))\
    X(notesel,   Notesel,   1, 1, "v",      Own(Notesel))             \
    X(noteunsel, Noteunsel, 0, 0, "i",      Own(Noteunsel))           \
    X(noteadd,   Noteadd,   1, 3, "sii",    Own(Noteadd))             \
    X(notedel,   Notedel,   1, 1, "i",      Own(Notedel))             \
    X(noteget,   Noteget,   1, 2, "vi",     Own(Noteget))             \
    X(noteload,  Noteload,  1, 2, "si",     Own(Noteload))            \
    X(notesave,  Notesave,  1, 1, "s",      Own(Notesave))            \
    X(split,     Split,     3, 64, "ssv",   Own(Split))               \
    X(strrep,    Strrep,    3, 3, "vss",    Own(Strrep))              \
    X(getstr,    Getstr,    3, 5, "vvi",    Own(Getstr))              \
    X(cnvstow,   Cnvstow,   2, 2, "vs",     Own(Cnvstow))             \
    X(poke,      Poke,      2, 3, "vie",    Own(Poke))                \
    X(wpoke,     Wpoke,     2, 3, "vi",     Own(Wpoke))               \
    X(lpoke,     Lpoke,     2, 3, "vi",     Own(Lpoke))               \
    X(memset,    Memset,    2, 4, "vi",     Own(Memset))              \
    X(memcpy,    Memcpy,    3, 5, "vvi",    Own(Memcpy))              \
    X(memexpand, Memexpand, 2, 2, "vi",     Own(Memexpand))           \
    X(bload,     Bload,     2, 4, "svi",    Own(Bload))               \
    X(bsave,     Bsave,     2, 4, "svi",    Own(Bsave))               \
    X(dirlist,   Dirlist,   2, 3, "vsi",    Own(Dirlist))             \
    X(chdir,     Chdir,     1, 1, "s",      Own(Chdir))               \
    X(mkdir,     Mkdir,     1, 1, "s",      Own(Mkdir))               \
    X(delete,    Delete,    1, 1, "s",      Own(Delete))              \
    X(bcopy,     Bcopy,     2, 2, "s",      Own(Bcopy))               \
    X(sortval,   Sortval,   1, 2, "ai",     Own(Sortval))             \
    X(sortstr,   Sortstr,   1, 2, "ai",     Own(Sortstr))             \
    X(sortnote,  Sortnote,  1, 2, "vi",     Own(Sortnote))            \
    X(sortget,   Sortget,   2, 2, "vi",     Own(Sortget))             \
    X(onkey,     Onkey,     2, 2, "jL",     Own(Onkey))               \
    X(onclick,   Onclick,   2, 2, "jL",     Own(Onclick))             \
    X(onexit,    Onexit,    2, 2, "jL",     Own(Onexit))              \
    X(onerror,   Onerror,   2, 2, "jL",     Own(Onerror))             \
    X(mci,       Mci,       1, 1, "s",      Host(Mci))

//        name       Id         min max kinds    handler
#define HSP_FUNCTION_LIST(X)                         \
    X(int,       Int,       1, 1, "e",      Own(ToInt))               \
    X(double,    Double,    1, 1, "e",      Own(ToDouble))            \
    X(str,       Str,       1, 1, "e",      Own(ToStr))               \
    X(strlen,    Strlen,    1, 1, "s",      Own(Strlen))              \
    X(abs,       Abs,       1, 1, "i",      Own(Abs))                 \
    X(absf,      Absf,      1, 1, "d",      Own(Absf))                \
    X(sin,       Sin,       1, 1, "d",      Own(Sin))                 \
    X(cos,       Cos,       1, 1, "d",      Own(Cos))                 \
    X(tan,       Tan,       1, 1, "d",      Own(Tan))                 \
    X(atan,      Atan,      1, 2, "d",      Own(Atan))                \
    X(sqrt,      Sqrt,      1, 1, "d",      Own(Sqrt))                \
    X(limit,     Limit,     2, 3, "i",      Own(Limit))               \
    X(limitf,    Limitf,    2, 3, "d",      Own(Limitf))              \
    X(rnd,       Rnd,       1, 1, "i",      Own(Rnd))                 \
    X(length,    Length,    1, 1, "a",      Own(Length))              \
    X(length2,   Length2,   1, 1, "a",      Own(Length))              \
    X(powf,      Powf,      2, 2, "d",      Own(Powf))                \
    X(expf,      Expf,      1, 1, "d",      Own(Expf))                \
    X(logf,      Logf,      1, 1, "d",      Own(Logf))                \
    X(instr,     Instr,     2, 3, "sis",    Own(Instr))               \
    X(strmid,    Strmid,    3, 3, "sii",    Own(Strmid))              \
    X(gettime,   Gettime,   1, 1, "i",      Own(Gettime))             \
    X(deg2rad,   Deg2rad,   1, 1, "d",      Own(Deg2rad))             \
    X(rad2deg,   Rad2deg,   1, 1, "d",      Own(Rad2deg))             \
    X(strf,      Strf,      1, 16, "se",    Own(Strf))                \
    X(varuse,    Varuse,    1, 1, "v",      Own(Varuse))              \
    X(varsize,   Varsize,   1, 1, "v",      Own(Varsize))             \
    X(sysinfo,   Sysinfo,   1, 1, "i",      Own(Sysinfo))             \
    X(vartype,   Vartype,   1, 1, "a",      Own(Vartype))             \
    X(length3,   Length3,   1, 1, "a",      Own(Length))              \
    X(length4,   Length4,   1, 1, "a",      Own(Length))              \
    X(peek,      Peek,      1, 2, "vi",     Own(Peek))                \
    X(wpeek,     Wpeek,     1, 2, "vi",     Own(Wpeek))               \
    X(lpeek,     Lpeek,     1, 2, "vi",     Own(Lpeek))               \
    X(noteinfo,  Noteinfo,  0, 1, "i",      Own(Noteinfo))            \
    X(strtrim,   Strtrim,   1, 3, "sii",    Own(Strtrim))             \
    X(cnvwtos,   Cnvwtos,   1, 1, "v",      Own(Cnvwtos))             \
    X(notefind,  Notefind,  1, 2, "si",     Own(Notefind))            \
    X(getpath,   Getpath,   2, 2, "si",     Own(Getpath))             \
    X(ginfo,     Ginfo,     1, 1, "i",      Host(Ginfo))

// System variables: name, Id.
#define HSP_SYSVAR_LIST(X) \
    X(cnt, Cnt) X(stat, Stat) X(refstr, Refstr) X(refdval, Refdval) X(strsize, Strsize)\
    X(dir_cur, DirCur) X(dir_exe, DirExe) X(looplev, Looplev) X(sublev, Sublev)\
    X(mousex, Mousex) X(mousey, Mousey) X(hwnd, Hwnd) X(notemax, Notemax) X(notesize, Notesize)\
    X(iparam, Iparam) X(wparam, Wparam) X(lparam, Lparam) X(mousew, Mousew) X(dir_cmdline, DirCmdline)

// The language's standard names that this runtime does not carry out yet. The compiler says so
// ("命令「gsel」はまだ使えません") instead of calling them unknown; the editor can tell them from
// names that are not the language's at all. A row moves up into the lists above when it is built.
#define HSP_PLANNED_COMMAND_LIST(X)                                                                \
    X(axobj) X(chgdisp) X(sendmsg)                                    \
    X(alloc) X(dupptr)                                                \
    X(chdpm) X(memfile)                                               \
    X(mmvol) X(mmpan) X(exec) X(oncmd) X(run) X(exgoto) X(setease)

#define HSP_PLANNED_FUNCTION_LIST(X)                                                               \
    X(callfunc) X(cnvatos) X(cnvstoa) X(dirinfo) X(libptr) X(objinfo) \
    X(varptr) X(getease) X(geteasef) X(mmstat)

#define HSP_PLANNED_SYSVAR_LIST(X)                                                                 \
    X(hspstat) X(hspver) X(err) X(dir_win) X(dir_sys) X(dir_desktop) X(dir_mydoc)\
    X(dir_tv) X(hinstance) X(hdc)

// The 3D layer's commands. A script names them through #cmd lines of e3dhsp3.as, and a
// compiled object carries their numbers: a number never changes once given (objects and
// headers are files users keep). The #cmd lines of the header are these rows, in this order
// (HeaderTest checks the file against them).
//   Name: the command is E3D<Name>. Number: its #cmd number. Kinds: as for the commands above,
//   and 'I'/'D' an int/double the command writes, 'A' an int array the command fills.
//   handler: Scene(f) the 3D binding's E3DBinding::f, Host(f) the runtime host's RuntimeHost::f.
//        Name                 Number min max kinds           handler
#define HSP_E3D_COMMAND_LIST(X)                                                          \
    X(Init,                 1,  6,  6,  "iiiiiI",       Scene(Init))                     \
    X(Bye,                  2,  0,  0,  "",             Scene(Bye))                      \
    X(SigLoad,              3,  2,  4,  "sIid",         Scene(SigLoad))                  \
    X(SetPos,               4,  4,  4,  "iddd",         Scene(SetPos))                   \
    X(GetPos,               5,  4,  4,  "iDDD",         Scene(GetPos))                   \
    X(RotateY,              6,  2,  2,  "id",           Scene(RotateY))                  \
    X(PosForward,           7,  2,  2,  "id",           Scene(PosForward))               \
    X(AddMotion,            8,  4,  5,  "isIId",        Scene(AddMotion))                \
    X(SetMotionKind,        9,  2,  2,  "ii",           Scene(SetMotionKind))            \
    X(SetNewPose,           10, 2,  2,  "iI",           Scene(SetNewPose))               \
    X(ChkInView,            11, 2,  2,  "ii",           Scene(ChkInView))                \
    X(ChkConflict2,         12, 6,  6,  "iiiiII",       Scene(ChkConflict2))             \
    X(LoadMQOFileAsGround,  13, 3,  5,  "sdIii",        Scene(LoadMQOFileAsGround))      \
    X(ChkConfGround,        14, 12, 12, "iiiddIDDDDDD", Scene(ChkConfGround))            \
    X(SetCameraPos,         15, 3,  3,  "ddd",          Scene(SetCameraPos))             \
    X(SetCameraDeg,         16, 2,  2,  "dd",           Scene(SetCameraDeg))             \
    X(BeginScene,           17, 1,  2,  "ii",           Scene(BeginScene))               \
    X(Render,               18, 5,  8,  "iiiiiiii",     Scene(Render))                   \
    X(EndScene,             19, 0,  0,  "",             Scene(EndScene))                 \
    X(Present,              20, 1,  1,  "i",            Host(PresentFrame))              \
    X(GetKeyboardState,     21, 1,  1,  "A",            Scene(GetKeyboardState))         \
    X(WaitbyFPS,            22, 2,  2,  "iI",           Host(WaitByFps))
