// The command handlers that Main dispatches to. Each receives the record size the
// host gave and the record, and checks the size before it reads anything else.
#pragma once

#include <cstdint>

int32_t DoInitialize(int32_t recSize, void* rec);         // "INIT"
int32_t DoFinish(int32_t recSize, void* rec);             // "FINI"
int32_t DoInformation(int32_t recSize, void* rec);        // "INFO"
int32_t DoCheck(int32_t recSize, void* rec);              // "CHEK"
int32_t DoDescribe(int32_t recSize, void* rec);           // "DESC"
int32_t DoSetup(int32_t recSize, void* rec);              // "SETM"
int32_t DoGenerate(int32_t recSize, void* rec);           // "GENM"
int32_t DoInitializeChannel(int32_t recSize, void* rec);  // "ICHN"
int32_t DoLoadChannel(int32_t recSize, void* rec);        // "LCHN"
int32_t DoFinishChannel(int32_t recSize, void* rec);      // "FCHN"
int32_t DoInterface(int32_t recSize, void* rec);          // "INTF"
