/* Started by begin_wine_tests (scripts/virtual-screen.sh) for the whole of a
 * test run: it keeps Wine's "Default" desktop, the one every window test
 * makes its windows on, from one test program to the next.
 *
 * Wine's server closes a desktop one second after the last program on it
 * (but the desktop's own explorer) has gone: it takes the desktop's name
 * away and tells explorer to quit, and the next program starts a new one. A
 * test program that starts in that moment joins a desktop on its way out
 * and can make no window ("Cannot create window", error 1400). With this
 * program on the desktop the whole time, that moment never comes.
 *
 * It joins the desktop, says so on its output, and waits; it makes no
 * window, so no test sees it. The run ends it with the prefix's server
 * (wineserver -k). */
#include <stdio.h>
#include <windows.h>

int main(void) {
  if (!GetDesktopWindow()) { /* joins the desktop, and starts it when it is not up */
    printf("no desktop: error %lu\n", GetLastError());
    return 1;
  }
  printf("on the desktop\n");
  fflush(stdout);
  Sleep(INFINITE);
  return 0;
}
