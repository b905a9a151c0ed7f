; e3dhsp3.as : the 3D commands, key codes and constants for MorsiloStudio scripts.
; Each #cmd names a command of the runtime's 3D layer by its number.

#ifndef __e3dhsp3__
#define global __e3dhsp3__

#regcmd "_hsp3cmdinit@4", "e3dhsp3.dll"
#cmd E3DInit $01
#cmd E3DBye $02
#cmd E3DSigLoad $03
#cmd E3DSetPos $04
#cmd E3DGetPos $05
#cmd E3DRotateY $06
#cmd E3DPosForward $07
#cmd E3DAddMotion $08
#cmd E3DSetMotionKind $09
#cmd E3DSetNewPose $0A
#cmd E3DChkInView $0B
#cmd E3DChkConflict2 $0C
#cmd E3DLoadMQOFileAsGround $0D
#cmd E3DChkConfGround $0E
#cmd E3DSetCameraPos $0F
#cmd E3DSetCameraDeg $10
#cmd E3DBeginScene $11
#cmd E3DRender $12
#cmd E3DEndScene $13
#cmd E3DPresent $14
#cmd E3DGetKeyboardState $15
#cmd E3DWaitbyFPS $16

; An element of hsid() that holds no model.
#const global null 0

; Windows virtual-key codes, as E3DGetKeyboardState fills its array.
#const global VK_LBUTTON $01
#const global VK_RBUTTON $02
#const global VK_MBUTTON $04
#const global VK_BACK $08
#const global VK_TAB $09
#const global VK_RETURN $0D
#const global VK_SHIFT $10
#const global VK_CONTROL $11
#const global VK_MENU $12
#const global VK_PAUSE $13
#const global VK_ESCAPE $1B
#const global VK_SPACE $20
#const global VK_PRIOR $21
#const global VK_NEXT $22
#const global VK_END $23
#const global VK_HOME $24
#const global VK_LEFT $25
#const global VK_UP $26
#const global VK_RIGHT $27
#const global VK_DOWN $28
#const global VK_INSERT $2D
#const global VK_DELETE $2E
#const global VK_0 $30
#const global VK_1 $31
#const global VK_2 $32
#const global VK_3 $33
#const global VK_4 $34
#const global VK_5 $35
#const global VK_6 $36
#const global VK_7 $37
#const global VK_8 $38
#const global VK_9 $39
#const global VK_A $41
#const global VK_B $42
#const global VK_C $43
#const global VK_D $44
#const global VK_E $45
#const global VK_F $46
#const global VK_G $47
#const global VK_H $48
#const global VK_I $49
#const global VK_J $4A
#const global VK_K $4B
#const global VK_L $4C
#const global VK_M $4D
#const global VK_N $4E
#const global VK_O $4F
#const global VK_P $50
#const global VK_Q $51
#const global VK_R $52
#const global VK_S $53
#const global VK_T $54
#const global VK_U $55
#const global VK_V $56
#const global VK_W $57
#const global VK_X $58
#const global VK_Y $59
#const global VK_Z $5A
#const global VK_NUMPAD0 $60
#const global VK_NUMPAD1 $61
#const global VK_NUMPAD2 $62
#const global VK_NUMPAD3 $63
#const global VK_NUMPAD4 $64
#const global VK_NUMPAD5 $65
#const global VK_NUMPAD6 $66
#const global VK_NUMPAD7 $67
#const global VK_NUMPAD8 $68
#const global VK_NUMPAD9 $69
#const global VK_F1 $70
#const global VK_F2 $71
#const global VK_F3 $72
#const global VK_F4 $73
#const global VK_F5 $74
#const global VK_F6 $75
#const global VK_F7 $76
#const global VK_F8 $77
#const global VK_F9 $78
#const global VK_F10 $79
#const global VK_F11 $7A
#const global VK_F12 $7B
#const global VK_ADD $6B
#const global VK_SUBTRACT $6D
#const global VK_LSHIFT $A0
#const global VK_RSHIFT $A1
#const global VK_LCONTROL $A2
#const global VK_RCONTROL $A3
#const global VK_LMENU $A4
#const global VK_RMENU $A5

#endif
