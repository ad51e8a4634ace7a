#pragma once
// The waits every WinInet handle of ours gets: set on the session and again on each request, since
// not every WinInet (Wine's) hands the session's on to its requests, and its own defaults are far
// longer (or unbounded for receives). Header-only: our updater shares it without the product's code.
#include <windows.h>
#include <wininet.h>

namespace sk::net {

inline void bound_wininet_waits(HINTERNET h, DWORD ms) {
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT,
                       INTERNET_OPTION_DATA_SEND_TIMEOUT, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT})
    InternetSetOptionW(h, option, &ms, sizeof ms);
  DWORD one_try = 1;
  InternetSetOptionW(h, INTERNET_OPTION_CONNECT_RETRIES, &one_try, sizeof one_try);
}

}  // namespace sk::net
