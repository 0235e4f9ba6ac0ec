// The DDE message protocol: message numbers and the status words that travel
// in WM_DDE_ACK and the data blocks. Conversations are carried by ordinary
// window messages (SendMessage for WM_DDE_INITIATE, PostMessage for the
// rest), global atoms and GMEM_DDESHARE blocks.
#pragma once

#include "win16/user.h"

#define WM_DDE_FIRST 0x03E0
#define WM_DDE_INITIATE (WM_DDE_FIRST)
#define WM_DDE_TERMINATE (WM_DDE_FIRST + 1)
#define WM_DDE_ADVISE (WM_DDE_FIRST + 2)
#define WM_DDE_UNADVISE (WM_DDE_FIRST + 3)
#define WM_DDE_ACK (WM_DDE_FIRST + 4)
#define WM_DDE_DATA (WM_DDE_FIRST + 5)
#define WM_DDE_REQUEST (WM_DDE_FIRST + 6)
#define WM_DDE_POKE (WM_DDE_FIRST + 7)
#define WM_DDE_EXECUTE (WM_DDE_FIRST + 8)
#define WM_DDE_LAST (WM_DDE_FIRST + 8)

// The status word of WM_DDE_ACK (low word of lParam): bits 0-7 the
// application's return code, bit 14 busy, bit 15 positive acknowledgement.
#define DDE_FACK 0x8000
#define DDE_FBUSY 0x4000
#define DDE_FDEFERUPD 0x4000
#define DDE_FACKREQ 0x8000
#define DDE_FRELEASE 0x2000
#define DDE_FREQUESTED 0x1000
#define DDE_FAPPSTATUS 0x00FF

typedef struct tagDDEACK {
  WORD bAppReturnCode : 8;
  WORD reserved : 6;
  WORD fBusy : 1;
  WORD fAck : 1;
} DDEACK;

// Head of the global block of WM_DDE_DATA and WM_DDE_POKE.
typedef struct tagDDEDATA {
  WORD unused : 12;
  WORD fResponse : 1;
  WORD fRelease : 1;
  WORD reserved : 1;
  WORD fAckReq : 1;
  INT16 cfFormat;
  BYTE Value[1];
} DDEDATA;

typedef struct tagDDEADVISE {
  WORD reserved : 14;
  WORD fDeferUpd : 1;
  WORD fAckReq : 1;
  INT16 cfFormat;
} DDEADVISE;
