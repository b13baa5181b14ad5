// The plain C exports the CNC host calls, undecorated through the module definition
// file. The stand-in host includes this header alone.
#pragma once

#include "common/host_contract.h"

#ifdef __cplusplus
extern "C" {
#endif
GetMenuRangeFn LORVANE_CDECL SetGetMenuRange(GetMenuRangeFn fn);
DoButtonFn LORVANE_CDECL SetDoButton(DoButtonFn fn);
SetDROFn LORVANE_CDECL SetSetDRO(SetDROFn fn);
GetDROFn LORVANE_CDECL SetGetDRO(GetDROFn fn);
GetLEDFn LORVANE_CDECL SetGetLED(GetLEDFn fn);
SetLEDFn LORVANE_CDECL SetSetLED(SetLEDFn fn);
CodeFn LORVANE_CDECL SetCode(CodeFn fn);
char *LORVANE_CDECL SetProName(const char *host_text);
int LORVANE_CDECL InitControl(MachineBlock *machine, uint32_t ignored, UnitsBlock *units, ViewBlock *view);
void LORVANE_CDECL PostInitControl(void);
void LORVANE_CDECL Config(void);
void LORVANE_CDECL StopPlug(void);
void LORVANE_CDECL Update(void);
void LORVANE_CDECL Notify(int command_id);
// DoDwell, Home, JogOff, JogOn, Probe, Purge and Reset are all this one empty function.
void LORVANE_CDECL plugin_noop(void);
#ifdef __cplusplus
}
#endif
