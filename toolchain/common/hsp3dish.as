; hsp3dish.as : scripts written for HSP3Dish, the runtime for other devices.
; MorsiloStudio's runtime runs them with its own window: the standard commands that HSP3Dish
; shares with HSP3 work as they do there. The commands only HSP3Dish has are not available.
; Unlike the Windows header it names no other runtime: the one runtime runs every script.

#ifndef __hsp3dish__
#define global __hsp3dish__
#endif
